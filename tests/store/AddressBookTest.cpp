#include "store/AddressBook.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
std::vector<std::string> Strings(const LineTable &lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back(std::string(lines[i]));
    return out;
}
} // namespace

TEST(AddressBook, ReadsEntriesByTheAddressBookLineRules) {
    TestDir dir;
    const struct {
        const char *name;
        std::string file;
        std::vector<std::string> entries;
    } cases[] = {
        {"CR LF", "0171 Anna\r\n0172 Bernd\r\n", {"0171 Anna", "0172 Bernd"}},
        {"LF only", "0171 Anna\n0172 Bernd\n", {"0171 Anna", "0172 Bernd"}},
        {"no final line end", "0171 Anna\r\n0172 Bernd", {"0171 Anna", "0172 Bernd"}},
        {"trailing Ctrl-Z", "0171 Anna\r\n\x1A", {"0171 Anna", ""}},
        {"empty file", "", {}},
        {"long line", std::string(300, '7') + "\r\nx\r\n", {std::string(255, '7'), "x"}},
    };
    for (const auto &c : cases) {
        TestDir::Write("adressbuch", c.file);
        const auto loaded = LoadAddressBook();
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(Strings(*loaded), c.entries) << c.name;
    }
}

TEST(AddressBook, AMissingOrReadOnlyFileLoadsNothing) {
    TestDir dir;
    EXPECT_FALSE(LoadAddressBook().has_value());
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    ::chmod("adressbuch", 0444);
    EXPECT_FALSE(LoadAddressBook().has_value());
}

TEST(AddressBook, SavedEntriesEndInCrLfAndReadBackTheSame) {
    TestDir dir;
    const LineTable entries = {"123 Anna", " ", " ", "0171 M\x81ller"};
    ASSERT_EQ(SaveAddressBook(entries), FileError::None);
    EXPECT_EQ(TestDir::Read("adressbuch"), "123 Anna\r\n \r\n \r\n0171 M\x81ller\r\n");
    ASSERT_TRUE(LoadAddressBook().has_value());
    EXPECT_EQ(Strings(*LoadAddressBook()), Strings(entries));
    ASSERT_EQ(SaveAddressBook(LineTable{}), FileError::None);
    EXPECT_EQ(TestDir::Read("adressbuch"), "");
}

TEST(AddressBook, AFailedSaveKeepsTheOldFile) {
    TestDir dir;
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    {
        FileSizeLimit limit(8);
        EXPECT_EQ(SaveAddressBook({"0171 Anna", "0172 Bernd"}), FileError::NoSpace);
    }
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n");
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"});
}
