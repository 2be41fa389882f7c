#include "platform/AddressList.h"

#include "platform/LineListModel.h"

#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(QObject *parent, int height) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(height_, option.fontMetrics.height()));
        return size;
    }

private:
    int height_;
};

} // namespace

AddressList::AddressList(QWidget *parent, int itemHeight)
    : QListView(parent), model_(new LineListModel(this)) {
    setModel(model_);
    setItemDelegate(new FixedHeightDelegate(this, itemHeight));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int AddressList::Count() const { return model_->rowCount(); }

ShortString AddressList::Line(int row) const { return model_->Lines().Line(static_cast<std::size_t>(row)); }

const LineTable &AddressList::Lines() const { return model_->Lines(); }

int AddressList::SelectedIndex() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AddressList::SetLines(LineTable lines) { model_->SetLines(std::move(lines)); }

void AddressList::Append(const ShortString &line) { model_->Append(line); }

void AddressList::Delete(int row) { model_->Delete(row); }

void AddressList::Clear() { model_->SetLines({}); }
