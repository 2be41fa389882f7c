#pragma once
// A single-selection list of lines, unsorted, duplicates kept: the list box of
// the address book and of the chosen recipient. Built on a one-column table
// without headers or grid: its rows all have one fixed height, so a list of a
// million lines is laid out without visiting every row.

#include "platform/LineTable.h"

#include <QTableView>

#include <memory>

class AddressListRows;
class LineListModel;
class QAccessibleInterface;

class AddressList : public QTableView {
    Q_OBJECT
public:
    // Rows are `itemHeight` pixels high, or as high as the font needs.
    AddressList(QWidget *parent, int itemHeight);
    ~AddressList() override;

    int Count() const;
    ShortString Line(int row) const;
    const LineTable &Lines() const;

    // The selected row, or -1 when none is selected.
    int SelectedIndex() const;

    void SetLines(LineTable lines);
    void Append(const ShortString &line);
    void Delete(int row);
    void Clear();

    // The screen reader's view of one entry (see AddressListAccessible).
    QAccessibleInterface *AccessibleRow(int row) const;
    int AccessibleRowIndex(const QAccessibleInterface *entry) const;

Q_SIGNALS:
    // Enter or Return pressed in the list.
    void ReturnPressed();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tell a screen reader of the entry, not of a table cell.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    LineListModel *model_;
    int itemHeight_;
    std::unique_ptr<AddressListRows> accessibleRows_;
};
