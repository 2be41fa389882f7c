/*
 * Checks a table of byte lines that can hold appended text as well as ranges of a read buffer. The
 * tests mix appending, erasing and copying, then compare whole tables, so a line that shifts or
 * reads the wrong bytes shows up.
 */
#include "platform/LineTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(LineTable, KeepsLinesInOrderAndCutsEachAt255Bytes) {
    LineTable lines;
    lines.Append("eins");
    lines.Append("");
    lines.Append(std::string(300, 'x'));
    // The explicit length 4 keeps the zero byte and what follows; without it the string would end
    // after "n".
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
    // The table goes from a b c to a c, then a c d, then c d.
    lines.Erase(1);
    lines.Append("d");
    lines.Erase(0);
    EXPECT_EQ(lines, (LineTable{"c", "d"}));
    EXPECT_NE(lines, (LineTable{"c", "d", ""}));
    EXPECT_NE(lines, (LineTable{"c", "e"}));
}

TEST(LineTable, CopiesShareTheReadBytesAndChangeOnlyThemselves) {
    const std::string file = "0171 Anna\r\n0172 Bernd\r\n0173 Cara\r\n";
    LineTable original = LineTable::OverBuffer(file);
    // Arguments are offset and length: the first line has 9 bytes plus CR LF, so the second starts
    // at 11 and the third at 11 + 10 + 2 = 23.
    original.AppendFromBuffer(0, 9);
    original.AppendFromBuffer(11, 10);
    original.AppendFromBuffer(23, 9);
    LineTable copy = original;
    EXPECT_EQ(copy.Buffer().data(), original.Buffer().data());

    copy.Append("0174 Dora");
    copy.Erase(0);
    // The read bytes stay where they are; only the copy sees its changes.
    EXPECT_EQ(copy.Buffer().data(), original.Buffer().data());
    EXPECT_EQ(copy, (LineTable{"0172 Bernd", "0173 Cara", "0174 Dora"}));
    EXPECT_EQ(original, (LineTable{"0171 Anna", "0172 Bernd", "0173 Cara"}));

    original.Erase(2);
    EXPECT_EQ(original, (LineTable{"0171 Anna", "0172 Bernd"}));
    EXPECT_EQ(copy.size(), 3u);
}
