#pragma once
// A list of stored lines for a list view. The lines stay bytes; a line becomes
// widget text only when the view draws it, so a large address book loads quickly.

#include "platform/files/LineTable.h"

#include <QAbstractListModel>

class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Type-ahead search (display text starting with a value, case-insensitive)
    // compares the stored bytes with the case-folded value, without turning a
    // line into widget text; other searches go the usual way.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override;

    const LineTable &Lines() const { return lines_; }
    void SetLines(LineTable lines);
    void Append(const ShortString &line);
    void Delete(int row);

private:
    LineTable lines_;
};
