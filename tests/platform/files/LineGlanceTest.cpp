/*
 * Checks GlanceAtLines, which counts a file's lines while keeping only the first of them, against
 * ReadAllLines as the reference. ExpectGlanceAgreesWithFullReading writes the bytes to a file,
 * takes a glance and compares line count, byte count and first lines with the full reading. The
 * inputs put line ends on the boundary between two 64 KiB pieces, by hand and at random. Further
 * tests cover the limit on kept lines, the byte limit and a file that cannot be read. The helper
 * writes under a relative name, so a TestDir has to exist before it runs.
 */
#include "platform/files/FileDescriptor.h"
#include "platform/files/TextFile.h"
#include "support/Bytes.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The glance reads through a buffer of this size; its first lines are those
// wholly inside the first one.
constexpr std::size_t Piece = 64 << 10;

// Lines of twenty bytes and CR LF, up to `size` bytes.
std::string Filler(std::size_t size) {
    // For 65535 bytes this gives 2978 lines and 19 times 'y': what is left over gets no line end,
    // so the caller decides what follows an unfinished line.
    std::string bytes;
    while (bytes.size() + 22 <= size)
        bytes += "0171000000 Anna Berg\r\n";
    bytes.append(size - bytes.size(), 'y');
    return bytes;
}

struct GlanceCase {
    const char *name;
    std::string bytes;
};

// Writes `bytes` to a file, glances at it and checks the glance against the
// full reading of the same bytes.
void ExpectGlanceAgreesWithFullReading(const GlanceCase &c, CtrlZ ctrlZ, std::size_t keep) {
    TestDir::Write("file", c.bytes);
    const FileDescriptor file(::open("file", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file) << c.name;
    // A limit of SIZE_MAX - 1 is never reached by these files, so the whole file is counted.
    const auto glance = GlanceAtLines(file.get(), SIZE_MAX - 1, ctrlZ, keep);
    ASSERT_TRUE(glance) << c.name;
    const LineTable full = ReadAllLines(BytesOf(c.bytes), ctrlZ);
    EXPECT_EQ(glance->lines, full.size()) << c.name;
    EXPECT_EQ(glance->bytes, c.bytes.size()) << c.name;
    // A file of exactly 65536 bytes already counts as not whole.
    EXPECT_EQ(glance->whole, c.bytes.size() < Piece) << c.name;
    if (glance->whole) {
        EXPECT_EQ(glance->first, full) << c.name;
        return;
    }
    // A glance may hold one line more than asked, and fewer when the first piece has fewer
    // complete lines; what it holds must be the start of the full reading.
    EXPECT_LE(glance->first.size(), keep + 1) << c.name;
    ASSERT_LE(glance->first.size(), full.size()) << c.name;
    for (std::size_t i = 0; i < glance->first.size(); ++i)
        EXPECT_EQ(glance->first[i], full[i]) << c.name << ", line " << i;
}

} // namespace

TEST(LineGlance, CountsTheLinesOfTheFullReadingWhereverTheLineEndsFall) {
    // Line ends right at the end of the first piece, and split across it.
    const std::string before = Filler(Piece - 1);
    const std::vector<GlanceCase> cases = {
        {"empty file", ""},
        {"one line without line end", "0171 Anna"},
        {"last line without line end", Filler(300) + "0171 Anna"},
        {"last line ends in a lone CR", Filler(300) + "0171 Anna\r"},
        {"empty lines only", "\r\n\r\n\n\r\r"},
        {"exactly one piece", Filler(Piece)},
        {"CR LF split across the pieces", before + "\r\n" + Filler(3000)},
        {"CR at the piece's end, then a line", before + "\rnext\r\n"},
        {"LF opens the second piece", Filler(Piece) + "\nnext"},
        {"CR CR across the pieces", before + "\r\rnext"},
        {"LF CR across the pieces", before + "\n\rnext"},
        {"Ctrl-Z at the piece's end", before + "\x1A" "next\r\n"},
        {"no line end in the first piece", std::string(Piece + 10, 'x') + "\r\nnext\r\n"},
        {"long lines across the pieces", std::string(Piece - 100, 'a') + "\r\n" + std::string(400, 'b') +
                                             "\r\n" + std::string(300, 'c')},
        {"three pieces and a half", Filler(3 * Piece + Piece / 2)},
    };
    for (const CtrlZ ctrlZ : {CtrlZ::IsText, CtrlZ::EndsLine})
        for (const GlanceCase &c : cases) {
            SCOPED_TRACE(ctrlZ == CtrlZ::EndsLine ? "Ctrl-Z ends a line" : "Ctrl-Z is text");
            const TestDir dir;
            ExpectGlanceAgreesWithFullReading(c, ctrlZ, 256);
        }
}

TEST(LineGlance, CountsTheLinesOfRandomBytesThickWithLineEnds) {
    // Every mix of CR, LF and Ctrl-Z in every place of the sixteen bytes the
    // count looks at together, and across the pieces.
    std::mt19937 random(19);
    // 0x8D is CR with the high bit set and must stay text.
    const std::string alphabet = "a\r\n\x1A\xFF\x8D";
    for (int round = 0; round < 6; ++round) {
        // Sizes run from 65536 to 100536 bytes, and the fixed seed gives the same bytes on each
        // run.
        std::string bytes(Piece + 7000 * static_cast<std::size_t>(round), ' ');
        for (char &byte : bytes)
            byte = alphabet[random() % alphabet.size()];
        const TestDir dir;
        for (const CtrlZ ctrlZ : {CtrlZ::IsText, CtrlZ::EndsLine})
            ExpectGlanceAgreesWithFullReading({"random bytes", bytes}, ctrlZ, 10);
    }
}

TEST(LineGlance, KeepsNoMoreFirstLinesThanAsked) {
    const TestDir dir;
    const std::string bytes = Filler(2 * Piece);
    ExpectGlanceAgreesWithFullReading({"filler", bytes}, CtrlZ::EndsLine, 5);
    ExpectGlanceAgreesWithFullReading({"filler", bytes}, CtrlZ::EndsLine, 0);
}

TEST(LineGlance, StopsOnePiecePastTheByteLimit) {
    const TestDir dir;
    TestDir::Write("file", Filler(10 * Piece));
    const FileDescriptor file(::open("file", O_RDONLY | O_CLOEXEC));
    const auto glance = GlanceAtLines(file.get(), 2 * Piece, CtrlZ::EndsLine, 10);
    ASSERT_TRUE(glance);
    // The limit is 131072 bytes and the file has 655360: the glance passes the limit, then stops
    // by 196608.
    EXPECT_GT(glance->bytes, 2 * Piece);
    EXPECT_LE(glance->bytes, 3 * Piece);
}

TEST(LineGlance, AFileThatCannotBeReadGivesNothing) {
    const TestDir dir;
    const FileDescriptor directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_FALSE(GlanceAtLines(directory.get(), SIZE_MAX - 1, CtrlZ::EndsLine, 10));
}
