/*
 * Checks the small helpers for paths and job names: padding to two digits, closing a path with a
 * backslash within 255 bytes, and a file test that also asks for write access.
 */
#include "store/FileHelpers.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(FileHelpers, LeadingZeroPadsSingleDigitsOnly) {
    const struct {
        std::uint16_t n;
        const char *text;
    } cases[] = {{0, "00"}, {5, "05"}, {7, "07"}, {10, "10"}, {99, "99"}, {100, "100"},
                 {123, "123"}, {9998, "9998"}, {65535, "65535"}};
    for (const auto &c : cases)
        EXPECT_EQ(LeadingZero(c.n), ShortString(c.text)) << c.n;
}

// Only a backslash counts as present, so a final "/" still gets one. At 255 bytes there is no room
// left and the path comes back unchanged, while 254 bytes take exactly one more.
TEST(FileHelpers, AddBackslashAppendsOnlyWhenMissing) {
    const struct {
        ShortString path;
        ShortString result;
    } cases[] = {
        {"", "\\"},
        {"D:\\SMS", "D:\\SMS\\"},
        {"D:\\SMS\\", "D:\\SMS\\"},
        {"D:", "D:\\"},
        {"/var/spool/", "/var/spool/\\"},
        {std::string(255, 'p'), std::string(255, 'p')},
        {std::string(254, 'p'), std::string(254, 'p') + "\\"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddBackslash(c.path), c.result) << c.path.bytes();
}

TEST(FileHelpers, FileExistsOnlyForRegularFilesOpenForReadingAndWriting) {
    TestDir dir;
    TestDir::Write("plain", "x");
    TestDir::Write("readonly", "x");
    ::chmod("readonly", 0444);
    fs::create_directory("folder");
    fs::create_symlink("plain", "link");
    ::mkfifo("fifo", 0666);
    EXPECT_TRUE(FileExists("plain"));
    EXPECT_TRUE(FileExists("link"));
    EXPECT_FALSE(FileExists("readonly"));
    EXPECT_FALSE(FileExists("missing"));
    EXPECT_FALSE(FileExists("folder"));
    // Has to answer without waiting for a process at the other end of the FIFO.
    EXPECT_FALSE(FileExists("fifo"));
    EXPECT_FALSE(FileExists(""));
    // A backslash works as the separator although the file lies in a directory of the host system.
    EXPECT_TRUE(FileExists(ShortString(dir.Path() + "\\plain")));
}
