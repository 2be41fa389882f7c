/*
 * Shows lines as a one-column table and presents them to screen readers as plain entries. Changes
 * go to model_, whose signals update the view and make accessibleRows_ forget its rows, so a
 * change made past those signals would leave both stale. The selection is read from the view and
 * not stored here.
 */
#include "platform/AddressList.h"

#include "platform/AddressListAccessible.h"
#include "platform/LineListModel.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

AddressList::AddressList(QWidget *parent, int itemHeight)
    : QTableView(parent), model_(new LineListModel(this)), itemHeight_(itemHeight),
      accessibleRows_(std::make_unique<AddressListRows>(this)) {
    // The static initialiser runs once per process, when the first list is built.
    static const bool installed = (AddressListAccessible::Install(), true);
    (void)installed;
    setModel(model_);
    // Rows move or vanish with every change of the entries.
    const auto forget = [this] { accessibleRows_->Forget(); };
    connect(model_, &QAbstractItemModel::modelReset, this, forget);
    connect(model_, &QAbstractItemModel::rowsInserted, this, forget);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, forget);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowers the header's minimum, so that the style's own one does not stand in the way of a
    // small itemHeight.
    verticalHeader()->setMinimumSectionSize(1);
    // A row is never lower than its text: itemHeight 16 with a font 21 pixels high gives 21.
    verticalHeader()->setDefaultSectionSize(qMax(itemHeight, fontMetrics().height()));
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Defaulted here because unique_ptr needs the full AddressListRows to delete it, and the header
// only declares that class.
AddressList::~AddressList() = default;

QAccessibleInterface *AddressList::AccessibleRow(int row) const { return accessibleRows_->Row(row); }

int AddressList::AccessibleRowIndex(const QAccessibleInterface *entry) const {
    return accessibleRows_->IndexOf(entry);
}

void AddressList::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    // Calls QAbstractItemView directly, past QTableView, whose own handler would announce a table
    // cell.
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void AddressList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    // A pure deselection announces nothing; with single selection the first index is enough to
    // name the row.
    if (QAccessible::isActive() && !selected.indexes().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::SelectionAdd);
        event.setChild(selected.indexes().first().row());
        QAccessible::updateAccessibility(&event);
    }
}

void AddressList::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    // Starts from the stored itemHeight_, so rows shrink again when a smaller font follows a large
    // one.
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(qMax(itemHeight_, fontMetrics().height()));
}

void AddressList::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that is masked out; Enter with Shift or
    // Ctrl goes on to the table.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT ReturnPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

int AddressList::Count() const { return model_->rowCount(); }

// The row must be 0 to Count() - 1; the -1 of SelectedIndex would become a huge index in the cast.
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
