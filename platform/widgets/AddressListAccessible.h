#pragma once
// What a screen reader hears of an address list: a list of entries, each named
// by its text. Row interfaces are made when asked for and forgotten when the
// entries change.

#include <QAccessibleWidget>

#include <unordered_map>

class AddressList;

class AddressListAccessible : public QAccessibleWidget {
public:
    explicit AddressListAccessible(AddressList *list);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // A list that names its entry is read as "<name>: <entry>", not by the
    // label in front of it.
    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;

    // Makes the interfaces of a list known to Qt; call once.
    static void Install();

private:
    AddressList *List() const;
};

// The accessible rows of one list, kept while its entries stay as they are.
class AddressListRows {
public:
    explicit AddressListRows(AddressList *list) : list_(list) {}
    ~AddressListRows() { Forget(); }
    AddressListRows(const AddressListRows &) = delete;
    AddressListRows &operator=(const AddressListRows &) = delete;

    QAccessibleInterface *Row(int row);
    // The row of an interface that Row gave, or -1.
    int IndexOf(const QAccessibleInterface *entry) const;
    void Forget();

private:
    AddressList *list_;
    std::unordered_map<int, QAccessible::Id> rows_;
};
