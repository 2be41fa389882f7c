#include "platform/AddressList.h"

#include "platform/LineListModel.h"

#include <QEvent>
#include <QHeaderView>

AddressList::AddressList(QWidget *parent, int itemHeight)
    : QTableView(parent), model_(new LineListModel(this)), itemHeight_(itemHeight) {
    setModel(model_);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(qMax(itemHeight, fontMetrics().height()));
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void AddressList::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(qMax(itemHeight_, fontMetrics().height()));
}

int AddressList::Count() const { return model_->rowCount(); }

ShortString AddressList::Line(int row) const { return model_->Lines().Line(static_cast<std::size_t>(row)); }

const LineTable &AddressList::Lines() const { return model_->Lines(); }

int AddressList::SelectedIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AddressList::SetLines(LineTable lines) { model_->SetLines(std::move(lines)); }

void AddressList::Append(const ShortString &line) { model_->Append(line); }

void AddressList::Delete(int row) { model_->Delete(row); }

void AddressList::Clear() { model_->SetLines({}); }
