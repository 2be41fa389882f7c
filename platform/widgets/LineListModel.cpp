/*
 * Serves a table of CP850 lines to Qt's views and can announce a list before all of it is read.
 * While `ahead_` is set, the row count and the first rows come from it. A request beyond those
 * rows, a type-ahead search, Lines, Append or Delete makes TakeLinesAhead read the whole table,
 * after which `lines_` alone counts. Even const methods can therefore trigger the read and a model
 * reset.
 */
#include "platform/widgets/LineListModel.h"

#include "platform/files/Cp850.h"
#include "platform/widgets/WidgetText.h"

#include <array>
#include <string>

namespace {

// Each byte as the case-folded character that a case-insensitive comparison of
// its widget text sees.
const std::array<char16_t, 256> &FoldedBytes() {
    // Built once, on first use, so that a search compares bytes by table lookup without converting
    // each line to a QString.
    static const std::array<char16_t, 256> folded = [] {
        std::array<char16_t, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            table[byte] = QChar(Cp850ToUnicode(static_cast<unsigned char>(byte))).toCaseFolded().unicode();
        return table;
    }();
    return folded;
}

bool StartsWithFolded(std::string_view line, const std::u16string &wanted,
                      const std::array<char16_t, 256> &folded) {
    // Also keeps the loop below inside the line. An empty search text matches every line.
    if (line.size() < wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (folded[static_cast<unsigned char>(line[i])] != wanted[i])
            return false;
    return true;
}

} // namespace

int LineListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.isValid())
        return 0;
    return static_cast<int>(ahead_ ? ahead_->count : lines_.size());
}

QVariant LineListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    const auto row = static_cast<std::size_t>(index.row());
    if (ahead_ && row < ahead_->first.size())
        return ToWidgetText(ahead_->first[row]);
    TakeLinesAhead();
    // The read may have brought fewer lines than were announced, so the row is checked again.
    return row < lines_.size() ? ToWidgetText(lines_[row]) : QVariant();
}

const LineTable &LineListModel::Lines() const {
    TakeLinesAhead();
    return lines_;
}

QModelIndexList LineListModel::match(const QModelIndex &start, int role, const QVariant &value,
                                     int hits, Qt::MatchFlags flags) const {
    // The case-insensitive prefix search that views use for keyboard input is handled here; other
    // searches go to the base class.
    const bool typeAhead = role == Qt::DisplayRole && (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                           !(flags & (Qt::MatchCaseSensitive | Qt::MatchRecursive)) &&
                           value.typeId() == QMetaType::QString && !start.parent().isValid();
    if (!typeAhead)
        return QAbstractListModel::match(start, role, value, hits, flags);
    // Must come before the rows are counted, because the read can change their number.
    TakeLinesAhead();
    std::u16string wanted;
    for (const QChar character : value.toString())
        wanted.push_back(character.toCaseFolded().unicode());
    const int count = rowCount();
    const int from = start.isValid() ? start.row() : 0;
    QModelIndexList found;
    const auto &folded = FoldedBytes();
    const auto startsWithWanted = [&](std::string_view line) { return StartsWithFolded(line, wanted, folded); };
    const auto scan = [&](int begin, int end) {
        // A negative `hits` means no limit. FindLine gives `end` when no further line matches;
        // after a hit the search goes on with the next row.
        for (auto row = static_cast<std::size_t>(begin); hits < 0 || found.size() < hits; ++row) {
            row = lines_.FindLine(row, static_cast<std::size_t>(end), startsWithWanted);
            if (row == static_cast<std::size_t>(end))
                return;
            found.append(index(static_cast<int>(row), 0));
        }
    };
    scan(from, count);
    // The second pass stops before the start row, so no row is found twice: from row 3 of 5 the
    // order is 3, 4, 0, 1, 2.
    if (flags & Qt::MatchWrap)
        scan(0, from);
    return found;
}

void LineListModel::SetLines(LineTable lines) {
    beginResetModel();
    // Dropped inside the reset, since rowCount would otherwise go on reporting the announced
    // count.
    ahead_.reset();
    lines_ = std::move(lines);
    endResetModel();
}

void LineListModel::SetLinesAhead(LinesAhead ahead) {
    // Without a function to read the rest, the first lines are the whole list.
    if (!ahead.all) {
        SetLines(std::move(ahead.first));
        return;
    }
    beginResetModel();
    ahead_ = std::move(ahead);
    lines_ = LineTable();
    endResetModel();
}

void LineListModel::TakeLinesAhead() const {
    if (!ahead_)
        return;
    std::optional<LineTable> all = ahead_->all();
    // A failed read counts as an empty table.
    LineTable lines = all ? std::move(*all) : LineTable();
    bool asAnnounced = lines.size() == ahead_->count;
    // Beyond the count, views can only have seen the first lines. If both agree, nothing shown has
    // changed and the table is swapped in without a signal.
    for (std::size_t row = 0; asAnnounced && row < ahead_->first.size(); ++row)
        asAnnounced = lines[row] == ahead_->first[row];
    if (asAnnounced) {
        ahead_.reset();
        lines_ = std::move(lines);
        return;
    }
    // The file was changed in place between the count and the reading: the
    // views take in the lines read as a new list.
    auto *self = const_cast<LineListModel *>(this);
    self->beginResetModel();
    // Cleared before the reset ends, so that views asking again get the new lines and do not start
    // another read.
    ahead_.reset();
    lines_ = std::move(lines);
    self->endResetModel();
}

void LineListModel::Append(const ShortString &line) {
    // Read before the insertion begins: a reset must not fall between beginInsertRows and
    // endInsertRows, and the new row's number depends on the final count.
    TakeLinesAhead();
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    lines_.Append(line.bytes());
    endInsertRows();
}

void LineListModel::Delete(int row) {
    TakeLinesAhead();
    // The row is not checked here; it must exist in the list as read.
    beginRemoveRows(QModelIndex(), row, row);
    lines_.Erase(static_cast<std::size_t>(row));
    endRemoveRows();
}
