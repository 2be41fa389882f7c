/*
 * Presents an address list to Qt's accessibility layer as a list whose children are its rows. The
 * factory answers for address lists, and the list interface passes questions about children on to
 * the list widget. A row interface is created on its first request, registered with Qt and
 * remembered by id, so later requests for that row give the same object until Forget deletes it.
 * Row numbers are fixed at creation, so the rows have to be forgotten when the entries change.
 */
#include "platform/widgets/AddressListAccessible.h"

#include "platform/widgets/AddressList.h"
#include "platform/widgets/WidgetText.h"

#include <QItemSelectionModel>
#include <QWidget>
#include <QWindow>

namespace {

// One entry of the list, named by its text.
class EntryAccessible : public QAccessibleInterface {
public:
    EntryAccessible(AddressList *list, int row) : list_(list), row_(row) {}

    // The row is compared with the present count at each call: the entry for row 4 is valid while
    // the list holds five entries and invalid once it holds four.
    bool isValid() const override { return list_ && row_ < list_->Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_->window()->windowHandle(); }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(list_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? ToWidgetText(list_->Line(row_)) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    // visualRect answers in viewport coordinates while accessibility clients expect screen
    // coordinates, so the corner is mapped and the size kept.
    QRect rect() const override {
        const QRect inView = list_->visualRect(Index());
        return QRect(list_->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        if (!isValid())
            return state;
        state.selected = list_->selectionModel()->isRowSelected(row_, QModelIndex());
        // Keyboard focus stays with the list widget; an entry counts as focused only as the
        // current row of a list that has the focus.
        state.focused = list_->hasFocus() && list_->currentIndex().row() == row_;
        // A row that shows even partly in the viewport is not invisible.
        state.invisible = !list_->viewport()->rect().intersects(list_->visualRect(Index()));
        return state;
    }

private:
    QModelIndex Index() const { return list_->model()->index(row_, 0); }

    AddressList *list_;
    int row_;
};

QAccessibleInterface *Factory(const QString &, QObject *object) {
    // The cast also takes subclasses of the list; null lets Qt go on to its other factories.
    if (auto *list = qobject_cast<AddressList *>(object))
        return new AddressListAccessible(list);
    return nullptr;
}

} // namespace

AddressListAccessible::AddressListAccessible(AddressList *list)
    : QAccessibleWidget(list, QAccessible::List) {}

AddressList *AddressListAccessible::List() const { return static_cast<AddressList *>(widget()); }

// Only the name is changed, and an empty list keeps its inherited one. With the accessible name
// "An" and the first line "Anna" the result is "An: Anna".
QString AddressListAccessible::text(QAccessible::Text t) const {
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !List()->NamesItsEntry() || List()->Count() == 0)
        return own;
    return List()->accessibleName() + QStringLiteral(": ") + ToWidgetText(List()->Line(0));
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
AddressListAccessible::relations(QAccessible::Relation match) const {
    auto found = QAccessibleWidget::relations(match);
    // The relation is a set of flags, so the Label bit is tested instead of comparing the whole
    // value.
    if (List()->NamesItsEntry())
        found.removeIf([](const auto &relation) { return relation.second & QAccessible::Label; });
    return found;
}

int AddressListAccessible::childCount() const { return List()->Count(); }

QAccessibleInterface *AddressListAccessible::child(int index) const {
    return index >= 0 && index < List()->Count() ? List()->AccessibleRow(index) : nullptr;
}

int AddressListAccessible::indexOfChild(const QAccessibleInterface *child) const {
    return List()->AccessibleRowIndex(child);
}

// The point comes in screen coordinates. RowAt looks at the height alone, so without the viewport
// check a point beside the list would hit a row.
QAccessibleInterface *AddressListAccessible::childAt(int x, int y) const {
    const QPoint inView = List()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!List()->viewport()->rect().contains(inView))
        return nullptr;
    const int row = List()->RowAt(inView.y());
    return row >= 0 ? List()->AccessibleRow(row) : nullptr;
}

void AddressListAccessible::Install() { QAccessible::installFactory(Factory); }

QAccessibleInterface *AddressListRows::Row(int row) {
    const auto known = rows_.find(row);
    if (known != rows_.end())
        return QAccessible::accessibleInterface(known->second);
    QAccessibleInterface *entry = new EntryAccessible(list_, row);
    // Registering hands the interface to Qt, which owns it from here on; the map keeps the id
    // alone.
    rows_.emplace(row, QAccessible::registerAccessibleInterface(entry));
    return entry;
}

// Searches the rows requested so far, not the whole list, and compares by object identity.
int AddressListRows::IndexOf(const QAccessibleInterface *entry) const {
    for (const auto &known : rows_)
        if (QAccessible::accessibleInterface(known.second) == entry)
            return known.first;
    return -1;
}

// Pointers that Row gave out earlier are dead after this. The map is emptied too, so that Row
// makes new interfaces instead of looking up deleted ids.
void AddressListRows::Forget() {
    for (const auto &known : rows_)
        QAccessible::deleteAccessibleInterface(known.second);
    rows_.clear();
}
