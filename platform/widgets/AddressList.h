#pragma once
// A single-selection list of lines, unsorted, duplicates kept: the list box of
// the address book and of the chosen recipient. All rows have one fixed height,
// so the view needs no per-row layout: it paints only the rows in sight, and a
// list of a million lines is as quick to show as one of ten.

#include "platform/files/LineTable.h"
#include "platform/files/LinesAhead.h"

#include <QAbstractItemView>

#include <memory>

class AddressListRows;
class LineListModel;
class QAccessibleInterface;

class AddressList : public QAbstractItemView {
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
    // Shows the count and the first lines of lines still being read; the rest
    // is waited for when first needed or when TakeLinesAhead is called.
    void SetLinesAhead(LinesAhead ahead);
    void TakeLinesAhead();
    void Append(const ShortString &line);
    void Delete(int row);
    void Clear();

    // A list of one chosen entry (the recipient) is read by a screen reader as
    // its name followed by that entry.
    void NameItsEntry() { namesItsEntry_ = true; }
    bool NamesItsEntry() const { return namesItsEntry_; }

    // The row at height `y` of the viewport, or -1.
    int RowAt(int y) const;

    // The screen reader's view of one entry (see AddressListAccessible).
    QAccessibleInterface *AccessibleRow(int row) const;
    int AccessibleRowIndex(const QAccessibleInterface *entry) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

Q_SIGNALS:
    // Enter or Return pressed in the list.
    void ReturnPressed();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Keyboard focus on a list without a selection selects the current row, so
    // that Return chooses the row shown as current.
    void focusInEvent(QFocusEvent *event) override;
    // Tell a screen reader of the entry that became current or selected.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    int RowHeight() const;
    // Sends a screen reader to the current entry, while the list has the focus.
    void AnnounceCurrentEntry();

    LineListModel *model_;
    int itemHeight_;
    bool namesItsEntry_ = false;
    std::unique_ptr<AddressListRows> accessibleRows_;
};
