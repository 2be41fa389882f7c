/*
 * Checks LineTable, which holds lines in order, some taken from a shared read buffer and some
 * appended as text. OverBuffer takes over the read bytes without making lines of them;
 * AppendFromBuffer then adds each line by its offset and length. Copies share the buffer, yet
 * Append and Erase on one copy must not show in another. The tests compare against literal lists,
 * against a plain vector put through the same random changes, and through SameCopyAs, which is
 * stricter than equality.
 */
#include "platform/files/LineTable.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

TEST(LineTable, KeepsLinesInOrderAndCutsEachAt255Bytes) {
    LineTable lines;
    lines.Append("eins");
    lines.Append("");
    lines.Append(std::string(300, 'x'));
    // The length is given because the line contains a zero byte, which must not end it.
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
    // Tables of different length are unequal even if the extra line is empty.
    EXPECT_NE(lines, (LineTable{"c", "d", ""}));
    EXPECT_NE(lines, (LineTable{"c", "e"}));
}

TEST(LineTable, CopiesShareTheReadBytesAndChangeOnlyThemselves) {
    const std::string file = "0171 Anna\r\n0172 Bernd\r\n0173 Cara\r\n";
    LineTable original = LineTable::OverBuffer(BytesOf(file));
    // Offsets and lengths leave out the line ends: 9 bytes of text at 0, CR LF at 9 and 10, the
    // next line at 11.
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

    // The copy was changed first; now the original changes, to show that neither direction leaks
    // into the other.
    original.Erase(2);
    EXPECT_EQ(original, (LineTable{"0171 Anna", "0172 Bernd"}));
    EXPECT_EQ(copy.size(), 3u);
}

TEST(LineTable, ReadsLinesUpToTheEndOfTheLargestBufferAndRefusesALargerOne) {
    // Only the pages written to are ever touched.
    ReadBytes largest(LineTable::MaxBufferSize);
    largest.size = LineTable::MaxBufferSize;
    const std::string last = "0179 Zora";
    // The line is placed in the very last bytes, so its offset plus length is exactly
    // MaxBufferSize.
    std::copy(last.begin(), last.end(), largest.data() + largest.size - last.size());
    LineTable read = LineTable::OverBuffer(std::move(largest));
    read.AppendFromBuffer(LineTable::MaxBufferSize - last.size(), last.size());
    EXPECT_EQ(read[0], last);

    ReadBytes larger(LineTable::MaxBufferSize + 1);
    larger.size = larger.capacity();
    EXPECT_THROW(LineTable::OverBuffer(std::move(larger)), std::length_error);
}

namespace {

// FindLine finds what a plain search of `plain` finds, over ranges that start
// and end at the ends, inside, and at the same place.
void ExpectFindLineAsPlain(const LineTable &table, const std::vector<std::string> &plain, const std::string &what) {
    const auto withSeven = [](std::string_view line) { return line.find('7') != std::string_view::npos; };
    const std::size_t n = plain.size();
    // With 300 lines the starts are 0, 100 and 300; for start 100 the ends are 100, 200 and 300,
    // so empty ranges occur as well. If nothing matches, FindLine is to return the end of the
    // range, as find_if does.
    for (const std::size_t begin : {std::size_t{0}, n / 3, n}) {
        for (const std::size_t end : {begin, (begin + n) / 2, n}) {
            const auto plainFound = std::find_if(plain.begin() + static_cast<std::ptrdiff_t>(begin),
                                                 plain.begin() + static_cast<std::ptrdiff_t>(end), withSeven);
            EXPECT_EQ(table.FindLine(begin, end, withSeven), static_cast<std::size_t>(plainFound - plain.begin()))
                << what << " from " << begin << " to " << end;
        }
    }
}

} // namespace

TEST(LineTable, AnyMixOfAppendsAndErasesOnACopyMatchesAPlainList) {
    std::string file;
    std::vector<std::string> plain;
    for (int i = 0; i < 300; ++i) {
        plain.push_back("read" + std::to_string(i));
        file += plain.back() + "\n";
    }
    LineTable read = LineTable::OverBuffer(BytesOf(file));
    for (std::size_t pos = 0; pos < file.size();) {
        const std::size_t end = file.find('\n', pos);
        read.AppendFromBuffer(pos, end - pos);
        pos = end + 1;
    }
    ExpectFindLineAsPlain(read, plain, "as read");
    LineTable table = read;
    std::uint32_t state = 12345;
    const auto next = [&state](std::size_t n) {
        // Unsigned arithmetic wraps at 32 bits, and the lowest eight bits are dropped because they
        // repeat after few steps. The fixed start value makes a failing step repeatable.
        state = state * 1103515245u + 12345u;
        return static_cast<std::size_t>(state >> 8) % n;
    };
    for (int step = 0; step < 2000; ++step) {
        // About one step in three appends, so the 300 lines shrink until few are left, and an
        // empty list always appends because there is nothing to erase.
        if (plain.empty() || next(3) == 0) {
            plain.push_back("new" + std::to_string(step));
            table.Append(plain.back());
        } else {
            const std::size_t at = next(plain.size());
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
            table.Erase(at);
        }
        ASSERT_EQ(table.size(), plain.size()) << step;
        // Comparing the whole content takes long, so it happens every 97 steps and in the last
        // nine.
        if (step % 97 == 0 || step > 1990) {
            for (std::size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(table[i], plain[i]) << "step " << step << " line " << i;
            std::vector<std::string> visited;
            table.ForEachLine([&visited](std::string_view line) { visited.emplace_back(line); });
            ASSERT_EQ(visited, plain) << "step " << step;
            ExpectFindLineAsPlain(table, plain, "step " + std::to_string(step));
        }
    }
    // The 2000 changes went to the copy; the reading it came from is as before.
    EXPECT_EQ(read.size(), 300u);
    EXPECT_EQ(read[299], "read299");
}

TEST(LineTable, OnlyCopiesOfOneReadingWithTheSameChangesAreTheSameCopy) {
    LineTable read = LineTable::OverBuffer(BytesOf("a\nb\nc\n"));
    for (const std::size_t start : {0u, 2u, 4u})
        read.AppendFromBuffer(start, 1);
    LineTable copy = read;
    EXPECT_TRUE(copy.SameCopyAs(read));
    copy.Erase(1);
    copy.Append("d");
    EXPECT_FALSE(copy.SameCopyAs(read));
    LineTable again = read;
    again.Erase(1);
    again.Append("d");
    EXPECT_TRUE(again.SameCopyAs(copy));
    // Equal lines from another reading, or built line by line, are equal but
    // not the same copy.
    LineTable other = LineTable::OverBuffer(BytesOf("a\nb\nc\n"));
    for (const std::size_t start : {0u, 2u, 4u})
        other.AppendFromBuffer(start, 1);
    EXPECT_TRUE(other == read);
    EXPECT_FALSE(other.SameCopyAs(read));
    EXPECT_FALSE((LineTable{"a", "b", "c"}).SameCopyAs(read));
}
