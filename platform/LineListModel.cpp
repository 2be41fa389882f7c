/*
 * Serves stored lines to a view; each change stands between its begin and end calls, so that views
 * keep their rows in step with lines_.
 */
#include "platform/LineListModel.h"

#include "platform/WidgetText.h"

int LineListModel::rowCount(const QModelIndex &parent) const {
    // A list row has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    return ToWidgetText(lines_[static_cast<std::size_t>(index.row())]);
}

void LineListModel::SetLines(LineTable lines) {
    // A reset makes attached views drop their selection.
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void LineListModel::Append(const ShortString &line) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    lines_.Append(line.bytes());
    endInsertRows();
}

void LineListModel::Delete(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    lines_.Erase(static_cast<std::size_t>(row));
    endRemoveRows();
}
