#pragma once
// A list of stored lines for a list view. The lines stay bytes; a line becomes
// widget text only when the view draws it, so a large address book loads quickly.

#include "platform/files/LineTable.h"
#include "platform/files/LinesAhead.h"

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

    const LineTable &Lines() const;
    void SetLines(LineTable lines);
    // Shows the count and the first lines at once; the rest is waited for
    // when first needed, or when TakeLinesAhead says so.
    void SetLinesAhead(LinesAhead ahead);
    // Waits for lines still being read and takes them. Where they are not the
    // ones announced, the views are told that the list changed.
    void TakeLinesAhead() const;
    void Append(const ShortString &line);
    void Delete(int row);

private:
    // Lines still being read, while they are; rows past its first lines wait
    // for them.
    mutable std::optional<LinesAhead> ahead_;
    mutable LineTable lines_;
};
