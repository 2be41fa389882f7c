/*
 * Pins how bytes are split into lines, mainly through ReadAllLines, whose result Lines turns into
 * a list of strings for comparison. CR LF, a lone LF and a lone CR each end a line, Ctrl-Z does so
 * only under CtrlZ::EndsLine, and a line keeps its first 255 bytes. The tests also cover
 * LineReader past its end, the way back through JoinLines, and line ends at offsets 0 to 49.
 */
#include "platform/files/TextFile.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string &bytes, CtrlZ ctrlZ) {
    std::vector<std::string> out;
    const LineTable lines = ReadAllLines(BytesOf(bytes), ctrlZ);
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back(std::string(lines[i]));
    return out;
}

struct LineCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> lines;
};

// This is 45 bytes over the limit of 255, so the tests can see the cut.
const std::string Long300 = std::string(300, 'x');

} // namespace

TEST(LineReader, SplitsLinesByTheLineEndRules) {
    // A final line end closes the last line and opens no empty one, so two lines each ending in CR
    // LF give two entries, while bytes after the last line end still form a line.
    const std::vector<LineCase> cases = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR is two line ends", "a\r\rb", {"a", "", "b"}},
        {"LF LF is two line ends", "a\n\nb", {"a", "", "b"}},
        {"empty lines", "\r\n\r\n", {"", ""}},
        {"Ctrl-Z is text here", "a\x1A" "b\r\n", {"a\x1A" "b"}},
        {"blanks stay", "  a \r\n", {"  a "}},
        {"long line keeps 255, next line reads", Long300 + "\r\nnext\r\n",
         {std::string(255, 'x'), "next"}},
        {"long last line without line end", Long300, {std::string(255, 'x')}},
    };
    for (const LineCase &c : cases)
        EXPECT_EQ(Lines(c.bytes, CtrlZ::IsText), c.lines) << c.name;
}

TEST(LineReader, CtrlZEndsALineInTheAddressBook) {
    // CR and LF pair up but CR and Ctrl-Z do not, hence the empty line between them. A Ctrl-Z as
    // the last byte, right after a line end, closes an empty line.
    const std::vector<LineCase> cases = {
        {"Ctrl-Z after the last CR LF gives an empty entry", "a\r\nb\r\n\x1A", {"a", "b", ""}},
        {"Ctrl-Z between entries", "a\x1A" "b", {"a", "b"}},
        {"CR then Ctrl-Z are two line ends", "a\r\x1A" "b", {"a", "", "b"}},
        {"long line cut before Ctrl-Z", Long300 + "\x1A" "b", {std::string(255, 'x'), "b"}},
    };
    for (const LineCase &c : cases)
        EXPECT_EQ(Lines(c.bytes, CtrlZ::EndsLine), c.lines) << c.name;
}

TEST(LineReader, PastTheEndEveryLineReadsEmpty) {
    LineReader reader("only", CtrlZ::IsText);
    EXPECT_EQ(reader.ReadLine(), ShortString("only"));
    EXPECT_EQ(reader.ReadLine(), ShortString(""));
    EXPECT_EQ(reader.ReadLine(), ShortString(""));
}

TEST(LineReader, WrittenLinesEndInCrLfAndReadBackTheSame) {
    const LineTable lines = {"a", "", " b ", "\x1A", std::string(255, 'z')};
    // The Ctrl-Z line survives the way back only because the bytes are read as CtrlZ::IsText.
    const std::string bytes = JoinLines(lines);
    EXPECT_EQ(bytes, "a\r\n\r\n b \r\n\x1A\r\n" + std::string(255, 'z') + "\r\n");
    EXPECT_EQ(ReadAllLines(BytesOf(bytes), CtrlZ::IsText), lines);
    EXPECT_EQ(JoinLines(LineTable{}), "");
}

TEST(LineReader, FindsLineEndsAtEveryOffsetAmongHighAndControlBytes) {
    // High bytes whose low seven bits are a line end must not end a line; the
    // lengths put the line end in every place of the first three blocks of
    // sixteen bytes that the search looks at.
    const std::string filler = "a\x9B\t\xFF" "b\x01" "c\x80 \x8D\x8A\x9A";
    for (std::size_t length = 0; length < 50; ++length) {
        std::string head;
        for (std::size_t i = 0; i < length; ++i)
            head.push_back(filler[i % filler.size()]);
        // Long enough that the sixteen bytes after a line end are looked at
        // together.
        const std::string tail = "0171234567 Anna Berg\x84";
        for (const char *end : {"\r\n", "\n", "\r"}) {
            EXPECT_EQ(Lines(head + end + tail, CtrlZ::IsText), (std::vector<std::string>{head, tail}))
                << length;
            EXPECT_EQ(Lines(head + end + tail, CtrlZ::EndsLine), (std::vector<std::string>{head, tail}))
                << length;
        }
        EXPECT_EQ(Lines(head + "\x1A" + tail, CtrlZ::EndsLine), (std::vector<std::string>{head, tail}))
            << length;
        // As text, Ctrl-Z leaves one line of at most 49 + 1 + 21 = 71 bytes, well below the cut at
        // 255.
        EXPECT_EQ(Lines(head + "\x1A" + tail, CtrlZ::IsText),
                  (std::vector<std::string>{head + "\x1A" + tail}))
            << length;
    }
}
