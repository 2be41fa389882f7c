/*
 * Checks that FileHolds tells whether an open file has exactly the bytes that a Content hands out.
 * The expected content is either cut into pieces by InPieces or taken from a LineTable through
 * LinesContent, while the file is written separately and opened read-only. The result has three
 * states, true, false and no value, the last being for a file that cannot be read.
 */
#include "platform/files/FileDescriptor.h"
#include "platform/files/TextFile.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// `bytes` handed over in pieces of `pieceSize`, as a save writes them.
Content InPieces(const std::string &bytes, std::size_t pieceSize) {
    // The lambda keeps its own copy of the bytes, so the Content may outlive the argument. Empty
    // bytes never call write and still count as complete.
    return [bytes, pieceSize](const std::function<bool(std::string_view)> &write) {
        for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
            if (!write(std::string_view(bytes).substr(at, pieceSize)))
                return false;
        return true;
    };
}

// Bytes that differ from one position to the next, so that a shifted
// comparison cannot match.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // 65536 leaves 9 when divided by 23, so data shifted by one read of 64 KiB does not match
    // either.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

std::string Flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

} // namespace

TEST(FileHolds, FindsTheFileEqualToTheContentAndNothingElse) {
    const TestDir dir;
    // The comparison reads 64 KiB at a time; the content comes in pieces
    // that do not line up with them.
    constexpr std::size_t Read = 64 << 10;
    // These are 201608 bytes: reads end at 65536, 131072 and 196608, pieces of 100000 at 100000
    // and 200000, so the two sides' boundaries do not meet before the end.
    const std::string large = Pattern(3 * Read + 5000);
    const struct {
        const char *name;
        std::string file;
        std::string content;
        std::size_t pieceSize;
        bool holds;
    } cases[] = {
        {"both empty", "", "", 1, true},
        {"the same short text", "0171 Anna\r\n", "0171 Anna\r\n", 4, true},
        {"the same large text", large, large, 100000, true},
        {"the same, in pieces larger than a read", large, large, 3 * Read, true},
        {"first byte differs", Flipped(large, 0), large, 100000, false},
        {"first byte after a read differs", Flipped(large, Read), large, 100000, false},
        {"last byte differs", Flipped(large, large.size() - 1), large, 100000, false},
        {"the file one byte longer", large + "x", large, 100000, false},
        {"the file one byte shorter", large.substr(0, large.size() - 1), large, 100000, false},
        {"the file empty", "", "0171 Anna\r\n", 4, false},
        {"the content empty", "0171 Anna\r\n", "", 1, false},
    };
    for (const auto &c : cases) {
        TestDir::Write("file", c.file);
        const FileDescriptor file(::open("file", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(file) << c.name;
        // Starting at offset 7 shows that the comparison covers the file from its first byte and
        // leaves the caller's position alone.
        ASSERT_EQ(::lseek(file.get(), 7, SEEK_SET), 7) << c.name;
        EXPECT_EQ(FileHolds(file.get(), InPieces(c.content, c.pieceSize)), c.holds) << c.name;
        EXPECT_EQ(::lseek(file.get(), 0, SEEK_CUR), 7) << c.name << ": the position stays";
    }
}

TEST(FileHolds, ALinesTableIsComparedAsItIsSaved) {
    const TestDir dir;
    LineTable lines;
    std::string saved;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "0171" + std::to_string(i) + " " + std::string(i % 40, 'n');
        lines.Append(line);
        saved += line + "\r\n";
    }
    TestDir::Write("file", saved);
    const FileDescriptor file(::open("file", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(FileHolds(file.get(), LinesContent(lines)), true);
    // The file still has the erased line, so the same table no longer matches it.
    lines.Erase(12345);
    EXPECT_EQ(FileHolds(file.get(), LinesContent(lines)), false);
}

TEST(FileHolds, AFileThatCannotBeReadGivesNothing) {
    const TestDir dir;
    const FileDescriptor directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A directory can be opened for reading, but read fails on it; the answer is then no value,
    // even for empty content.
    EXPECT_EQ(FileHolds(directory.get(), InPieces("0171 Anna\r\n", 4)), std::nullopt);
    EXPECT_EQ(FileHolds(directory.get(), InPieces("", 1)), std::nullopt);
}
