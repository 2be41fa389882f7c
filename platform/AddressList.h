#pragma once
// A single-selection list of lines, unsorted, duplicates kept: the list box of
// the address book and of the chosen recipient.

#include "platform/LineTable.h"

#include <QListView>

class LineListModel;

class AddressList : public QListView {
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

private:
    LineListModel *model_;
};
