#include "store/AddressBookMerge.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// For each entry deleted in the dialog, which of the equal entries it was
// (0 for the first), by value, in rising order.
using DeletedRanks = std::unordered_map<std::string_view, std::vector<std::size_t>>;

// Walks `base` and `mine` side by side: an entry of `base` that is not the next
// one of `mine` was deleted; what is left of `mine` at the end was added.
std::size_t Align(const LineTable &base, const LineTable &mine, std::vector<std::size_t> &deleted) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (j < mine.size() && base[i] == mine[j])
            ++j;
        else
            deleted.push_back(i);
    }
    return j;
}

DeletedRanks RanksOf(const LineTable &base, const std::vector<std::size_t> &deleted) {
    DeletedRanks ranks;
    for (const std::size_t i : deleted)
        ranks[base[i]];
    std::unordered_map<std::string_view, std::size_t> seen;
    auto next = deleted.begin();
    for (std::size_t i = 0; i < base.size() && next != deleted.end(); ++i) {
        const auto found = ranks.find(base[i]);
        if (found == ranks.end())
            continue;
        const std::size_t rank = seen[base[i]]++;
        if (i == *next) {
            found->second.push_back(rank);
            ++next;
        }
    }
    return ranks;
}

} // namespace

LineTable MergeAddressBook(const LineTable &base, const LineTable &mine, const LineTable &current) {
    std::vector<std::size_t> deleted;
    const std::size_t kept = Align(base, mine, deleted);
    DeletedRanks ranks = RanksOf(base, deleted);

    // Positions in `current` to remove: the deleted ranks that it has, then,
    // for what is left over, its last equal entries not yet removed.
    std::vector<std::size_t> remove;
    if (!ranks.empty()) {
        std::unordered_map<std::string_view, std::vector<std::size_t>> positions;
        for (std::size_t i = 0; i < current.size(); ++i)
            if (ranks.count(current[i]))
                positions[current[i]].push_back(i);
        for (auto &[value, wanted] : ranks) {
            std::vector<std::size_t> &at = positions[value];
            std::vector<bool> taken(at.size(), false);
            std::size_t missing = 0;
            for (const std::size_t rank : wanted) {
                if (rank < at.size())
                    taken[rank] = true;
                else
                    ++missing;
            }
            for (std::size_t k = at.size(); k > 0 && missing > 0; --k)
                if (!taken[k - 1]) {
                    taken[k - 1] = true;
                    --missing;
                }
            for (std::size_t k = 0; k < at.size(); ++k)
                if (taken[k])
                    remove.push_back(at[k]);
        }
    }
    std::sort(remove.begin(), remove.end());

    LineTable merged = current;
    for (auto i = remove.rbegin(); i != remove.rend(); ++i)
        merged.Erase(*i);
    for (std::size_t j = kept; j < mine.size(); ++j)
        merged.Append(mine[j]);
    return merged;
}
