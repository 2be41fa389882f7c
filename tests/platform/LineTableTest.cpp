#include "platform/LineTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(LineTable, KeepsLinesInOrderAndCutsEachAt255Bytes) {
    LineTable lines;
    lines.Append("eins");
    lines.Append("");
    lines.Append(std::string(300, 'x'));
    lines.Append(std::string("n\0ll", 4));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "eins");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], std::string(255, 'x'));
    EXPECT_EQ(lines[3], std::string("n\0ll", 4));
    EXPECT_EQ(lines.Line(2), ShortString(std::string(255, 'x')));
}

TEST(LineTable, EraseRemovesOneLineAndLaterAppendsStillReadBack) {
    LineTable lines{"a", "b", "c"};
    lines.Erase(1);
    lines.Append("d");
    lines.Erase(0);
    EXPECT_EQ(lines, (LineTable{"c", "d"}));
    EXPECT_NE(lines, (LineTable{"c", "d", ""}));
    EXPECT_NE(lines, (LineTable{"c", "e"}));
}
