#include "store/AddressBook.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
std::vector<ShortString> Entries(std::initializer_list<const char *> texts) {
    return std::vector<ShortString>(texts.begin(), texts.end());
}
} // namespace

TEST(AddressBook, ReadsEntriesByTheAddressBookLineRules) {
    TestDir dir;
    const struct {
        const char *name;
        std::string file;
        std::vector<ShortString> entries;
    } cases[] = {
        {"CR LF", "0171 Anna\r\n0172 Bernd\r\n", Entries({"0171 Anna", "0172 Bernd"})},
        {"LF only", "0171 Anna\n0172 Bernd\n", Entries({"0171 Anna", "0172 Bernd"})},
        {"no final line end", "0171 Anna\r\n0172 Bernd", Entries({"0171 Anna", "0172 Bernd"})},
        {"trailing Ctrl-Z", "0171 Anna\r\n\x1A", Entries({"0171 Anna", ""})},
        {"empty file", "", {}},
        {"long line", std::string(300, '7') + "\r\nx\r\n",
         {ShortString(std::string(255, '7')), "x"}},
    };
    for (const auto &c : cases) {
        TestDir::Write("adressbuch", c.file);
        const auto loaded = LoadAddressBook();
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(*loaded, c.entries) << c.name;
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
    const auto entries = Entries({"123 Anna", " ", " ", "0171 M\x81ller"});
    ASSERT_EQ(SaveAddressBook(entries), FileError::None);
    EXPECT_EQ(TestDir::Read("adressbuch"), "123 Anna\r\n \r\n \r\n0171 M\x81ller\r\n");
    EXPECT_EQ(LoadAddressBook(), entries);
    ASSERT_EQ(SaveAddressBook({}), FileError::None);
    EXPECT_EQ(TestDir::Read("adressbuch"), "");
}

TEST(AddressBook, AFailedSaveKeepsTheOldFile) {
    TestDir dir;
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    {
        FileSizeLimit limit(8);
        EXPECT_EQ(SaveAddressBook(Entries({"0171 Anna", "0172 Bernd"})), FileError::NoSpace);
    }
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n");
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"});
}
