/*
 * Runs MergeAddressBook over a table of small books and compares the merged lines, order included.
 * Each case gives the book before the edit, the edited book and the file's present entries, and
 * the result is the present entries with the edit's deletions and additions carried over.
 */
#include "store/AddressBookMerge.h"
#include "support/Lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LineTable Table(const std::vector<std::string> &lines) {
    LineTable table;
    for (const std::string &line : lines)
        table.Append(line);
    return table;
}

} // namespace

TEST(AddressBookMerge, ChangesFromElsewhereStayAndTheDialogsOwnAreApplied) {
    using V = std::vector<std::string>;
    const struct {
        const char *name;
        // Equal entries count one by one. With base a, a, a and both other books a, a, one was
        // deleted on each side, so a single a is left. Likewise n added on both sides appears
        // twice.
        V base, mine, current, merged;
    } cases[] = {
        {"nothing changed elsewhere", {"a", "b", "c"}, {"a", "c", "x"}, {"a", "b", "c"}, {"a", "c", "x"}},
        {"added elsewhere", {"a"}, {"a", "B"}, {"a", "A"}, {"a", "A", "B"}},
        {"deleted here", {"a", "b", "c"}, {"a", "c"}, {"a", "b", "c", "A"}, {"a", "c", "A"}},
        {"deleted elsewhere stays deleted", {"a", "b"}, {"a", "b", "x"}, {"b"}, {"b", "x"}},
        {"deleted in both", {"a", "b"}, {"b"}, {"b"}, {"b"}},
        {"file order kept", {"a", "b"}, {"a", "b", "x"}, {"b", "n", "a"}, {"b", "n", "a", "x"}},
        {"trimmed elsewhere", {"1", "2", "3", "4"}, {"1", "2", "3", "4", "x"}, {"9"}, {"9", "x"}},
        {"same entry added in both", {"a"}, {"a", "n"}, {"a", "n"}, {"a", "n", "n"}},
        {"the second of two equals deleted", {"a", "b", "a"}, {"a", "b"}, {"a", "b", "a"}, {"a", "b"}},
        {"the first of two equals deleted", {"a", "b", "a"}, {"b", "a"}, {"a", "b", "a"}, {"b", "a"}},
        {"an equal deleted that is gone elsewhere", {"a", "a", "a"}, {"a", "a"}, {"a", "a"}, {"a"}},
        {"empty file, nothing read", {}, {"x"}, {}, {"x"}},
        {"everything deleted here", {"a", "b"}, {}, {"a", "b", "A"}, {"A"}},
    };
    // The order of the arguments matters: base and current are both plain tables, and swapping
    // them would turn changes from elsewhere into deletions or additions of the dialog.
    for (const auto &c : cases)
        EXPECT_EQ(Strings(MergeAddressBook(Table(c.base), Table(c.mine), Table(c.current))), c.merged)
            << c.name;
}
