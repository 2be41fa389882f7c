#include "platform/widgets/LineListModel.h"

#include "platform/files/Cp850.h"
#include "platform/widgets/WidgetText.h"

#include <array>
#include <string>

namespace {

// Each byte as the case-folded character that a case-insensitive comparison of
// its widget text sees.
const std::array<char16_t, 256> &FoldedBytes() {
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
    if (line.size() < wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (folded[static_cast<unsigned char>(line[i])] != wanted[i])
            return false;
    return true;
}

} // namespace

int LineListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    return ToWidgetText(lines_[static_cast<std::size_t>(index.row())]);
}

QModelIndexList LineListModel::match(const QModelIndex &start, int role, const QVariant &value,
                                     int hits, Qt::MatchFlags flags) const {
    const bool typeAhead = role == Qt::DisplayRole && (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                           !(flags & (Qt::MatchCaseSensitive | Qt::MatchRecursive)) &&
                           value.typeId() == QMetaType::QString && !start.parent().isValid();
    if (!typeAhead)
        return QAbstractListModel::match(start, role, value, hits, flags);
    std::u16string wanted;
    for (const QChar character : value.toString())
        wanted.push_back(character.toCaseFolded().unicode());
    const int count = rowCount();
    const int from = start.isValid() ? start.row() : 0;
    QModelIndexList found;
    const auto &folded = FoldedBytes();
    const auto startsWithWanted = [&](std::string_view line) { return StartsWithFolded(line, wanted, folded); };
    const auto scan = [&](int begin, int end) {
        for (auto row = static_cast<std::size_t>(begin); hits < 0 || found.size() < hits; ++row) {
            row = lines_.FindLine(row, static_cast<std::size_t>(end), startsWithWanted);
            if (row == static_cast<std::size_t>(end))
                return;
            found.append(index(static_cast<int>(row), 0));
        }
    };
    scan(from, count);
    if (flags & Qt::MatchWrap)
        scan(0, from);
    return found;
}

void LineListModel::SetLines(LineTable lines) {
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
