#pragma once
// A single-selection list of lines, unsorted, duplicates kept: the list box of
// the address book and of the chosen recipient. Built on a one-column table
// without headers or grid: its rows all have one fixed height, so a list of a
// million lines is laid out without visiting every row.

#include "platform/LineTable.h"

#include <QTableView>

class LineListModel;

class AddressList : public QTableView {
    Q_OBJECT
public:
    // Rows are `itemHeight` pixels high, or as high as the font needs.
    AddressList(QWidget *parent, int itemHeight);

    int Count() const;
    ShortString Line(int row) const;
    const LineTable &Lines() const;

    // The selected row, or -1 when none is selected.
    int SelectedIndex() const;

    void SetLines(LineTable lines);
    void Append(const ShortString &line);
    void Delete(int row);
    void Clear();

protected:
    void changeEvent(QEvent *event) override;

private:
    LineListModel *model_;
    int itemHeight_;
};
