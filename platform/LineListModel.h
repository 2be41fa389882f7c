#pragma once
// A list of stored lines for a list view. The lines stay bytes; a line becomes
// widget text only when the view draws it, so a large address book loads quickly.

#include "platform/ShortString.h"

#include <QAbstractListModel>
#include <vector>

class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const std::vector<ShortString> &Lines() const { return lines_; }
    void SetLines(std::vector<ShortString> lines);
    void Append(const ShortString &line);
    void Delete(int row);

private:
    std::vector<ShortString> lines_;
};
