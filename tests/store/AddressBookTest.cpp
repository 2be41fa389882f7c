/*
 * Checks how the file `adressbuch` is loaded, saved, refused and kept in memory. Each test makes a
 * TestDir first, and the store's functions and the TestDir helpers then work on the same file in
 * it. A load gives an optional table and also sets what AddressBookWasTooLarge answers, so the
 * tests ask that right after the load it belongs to. The later tests split a load into
 * GlanceAtAddressBook, ReadGlancedBook and TakeGlancedBook, called in this order, and hold the
 * outcome against LoadAddressBook.
 */
#include "store/AddressBook.h"

#include "platform/files/TextFile.h"
#include "support/AddressBooks.h"
#include "support/Bytes.h"
#include "support/Lines.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

TEST(AddressBook, ReadsEntriesByTheAddressBookLineRules) {
    TestDir dir;
    // Two results are easy to miss. Ctrl-Z ends a line as a line end does, so one after the last
    // CR LF adds an empty entry. Of a line of 300 bytes the first 255 are kept and the other 45
    // are dropped, not carried into a second entry, as the x that follows shows.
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

// Both cases give no table at all, which differs from the empty table that an empty file gives. A
// file that can be read but not written is refused as well.
TEST(AddressBook, AMissingOrReadOnlyFileLoadsNothing) {
    TestDir dir;
    EXPECT_FALSE(LoadAddressBook().has_value());
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    ::chmod("adressbuch", 0444);
    EXPECT_FALSE(LoadAddressBook().has_value());
}

TEST(AddressBook, SavedEntriesEndInCrLfAndReadBackTheSame) {
    TestDir dir;
    // Entries of a single blank, equal neighbours and a byte above 0x7F must all come back
    // unchanged: saving neither trims, nor drops duplicates, nor converts characters.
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
        // The new book needs 11 + 12 = 23 bytes, so a limit of 8 stops the writing part of the
        // way. The inner block ends the limit before the checks that follow.
        FileSizeLimit limit(8);
        EXPECT_EQ(SaveAddressBook({"0171 Anna", "0172 Bernd"}), FileError::NoSpace);
    }
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n");
    // The listing has to name the book alone: a failed save also clears away what it had begun to
    // write.
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"});
}

TEST(AddressBook, AFileAboveTheBoundsIsNeitherLoadedNorEverReplaced) {
    TestDir dir;
    // Growing an empty file by resize_file leaves a hole, so 30 GiB need next to no disk space.
    // The `ull` keeps the shift from overflowing an int.
    const auto sparse = [] {
        TestDir::Write("adressbuch", "");
        std::filesystem::resize_file("adressbuch", 30ull << 30);
    };
    // Each line feed alone is one empty entry, so `count` is both the file's size in bytes and its
    // number of entries. That lets a file pass the entry bound while it is still well within the
    // size bound.
    const auto lineEnds = [](std::size_t count) {
        return [count] { TestDir::Write("adressbuch", std::string(count, '\n')); };
    };
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"30 GiB", sparse},
        {"one byte above the size bound",
         [] { TestDir::Write("adressbuch", std::string(MaxAddressBookBytes + 1, 'x')); }},
        {"one entry above the entry bound", lineEnds(MaxAddressBookEntries + 1)},
        {"200 MB of line ends", lineEnds(200u << 20)},
    };
    for (const auto &c : cases) {
        c.make();
        // The size is taken before the load and compared after the refused save, which shows the
        // file untouched without reading gigabytes back.
        const auto size = std::filesystem::file_size("adressbuch");
        EXPECT_FALSE(LoadAddressBook().has_value()) << c.name;
        EXPECT_TRUE(AddressBookWasTooLarge()) << c.name;
        EXPECT_EQ(SaveAddressBook({"0171 Anna"}), FileError::TooLarge) << c.name;
        EXPECT_EQ(std::filesystem::file_size("adressbuch"), size) << c.name;
        EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"}) << c.name;
    }

    // At the bounds the file loads, and once it is another file a save works.
    lineEnds(MaxAddressBookEntries)();
    const auto loaded = LoadAddressBook();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), MaxAddressBookEntries);
    // A load that succeeds takes back the finding of the last case, and the save after it goes
    // through.
    EXPECT_FALSE(AddressBookWasTooLarge());
    EXPECT_EQ(SaveAddressBook({"0171 Anna"}), FileError::None);
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n");
}

TEST(AddressBook, AFileThatCannotBeReadLoadsNothingAndIsNeverReplaced) {
    TestDir dir;
    // The unreadable file has to be the last case: the code after the loop makes it readable again
    // and checks that its entry outlived the refused save.
    const struct {
        const char *name;
        std::function<void()> make;
        FileError error;
    } cases[] = {
        {"a directory", [] { std::filesystem::create_directory("adressbuch"); },
         FileError::NotRegularFile},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("adressbuch", 0666), 0); }, FileError::NotRegularFile},
        {"unreadable",
         [] {
             TestDir::Write("adressbuch", "0171 Anna\r\n");
             ::chmod("adressbuch", 0000);
         },
         FileError::ReadOnly},
    };
    // The cases leave a directory, a FIFO or a file behind, hence remove_all before each one. For
    // the FIFO the load also has to return at once: nobody writes to it, and an ordinary blocking
    // open for reading would hang the test.
    for (const auto &c : cases) {
        std::filesystem::remove_all("adressbuch");
        c.make();
        EXPECT_FALSE(LoadAddressBook().has_value()) << c.name;
        EXPECT_FALSE(AddressBookWasTooLarge()) << c.name;
        EXPECT_EQ(SaveAddressBook({"0172 Bernd"}), c.error) << c.name;
    }
    ::chmod("adressbuch", 0644);
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n");
}

namespace {
// Dates the file back, so that it counts as settled.
void Age(const char *name) { ASSERT_TRUE(TestDir::DateBack(name, 3600)); }
} // namespace

TEST(AddressBook, AnUnchangedFileIsReadOnceAndItsEntriesAreShared) {
    TestDir dir;
    TestDir::Write("adressbuch", "0171 Anna\r\n0172 Bernd\r\n");
    Age("adressbuch");
    const auto first = LoadAddressBook();
    const auto second = LoadAddressBook();
    ASSERT_TRUE(first && second);
    // The same buffer address proves that the second load shares the first one's entries; equal
    // strings alone would also fit a second reading.
    EXPECT_EQ(second->Buffer().data(), first->Buffer().data());
    EXPECT_EQ(Strings(*second), (std::vector<std::string>{"0171 Anna", "0172 Bernd"}));

    // Changed on disk: read anew.
    TestDir::Write("adressbuch", "0173 Cara\r\n");
    // Dated back like the first version, so that the change has to be noticed although the file
    // counts as settled.
    Age("adressbuch");
    const auto changed = LoadAddressBook();
    ASSERT_TRUE(changed);
    EXPECT_EQ(Strings(*changed), std::vector<std::string>{"0173 Cara"});

    // Saved by the program just now: compared with the file, and found
    // unchanged, handed out again without reading it into memory of its own.
    LineTable edited = *changed;
    edited.Append("0174 Dora");
    ASSERT_EQ(SaveAddressBook(edited), FileError::None);
    const auto reloaded = LoadAddressBook();
    ASSERT_TRUE(reloaded);
    // Equal entries would not be enough here: SameCopyAs tells the table that was saved from one
    // built anew out of the file.
    EXPECT_TRUE(reloaded->SameCopyAs(edited));
    EXPECT_EQ(Strings(*reloaded), (std::vector<std::string>{"0173 Cara", "0174 Dora"}));
    EXPECT_EQ(TestDir::Read("adressbuch"), "0173 Cara\r\n0174 Dora\r\n");

    // A file changed within the last moments is always read again.
    TestDir::Write("adressbuch", "0175 Emil\r\n");
    // This book and the next are both 11 bytes long and written right after each other, so the
    // size does not give the change away.
    EXPECT_EQ(Strings(*LoadAddressBook()), std::vector<std::string>{"0175 Emil"});
    TestDir::Write("adressbuch", "0176 Fred\r\n");
    EXPECT_EQ(Strings(*LoadAddressBook()), std::vector<std::string>{"0176 Fred"});
}

TEST(AddressBook, AFreshFileChangedUnseenByItsIdentityIsReadAnew) {
    TestDir dir;
    // The file is 23 bytes: the first entry fills 0 to 8, its CR LF 9 and 10, the second entry 11
    // to 20. Each change keeps the length. Swapping CR LF to LF CR at 9 makes the LF end the first
    // entry and the CR end an empty one.
    const struct {
        const char *name;
        long at;
        std::string bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"an entry's first byte", 0, "9", {"9171 Anna", "0172 Bernd"}},
        {"an entry's last byte", 20, "D", {"0171 Anna", "0172 BernD"}},
        {"a line end", 9, "\n\r", {"0171 Anna", "", "0172 Bernd"}},
    };
    for (const auto &c : cases) {
        // Entries get into memory in two ways, by a save and by a load, and both have to notice
        // the change.
        for (const bool saved : {true, false}) {
            const std::string what = std::string(c.name) + (saved ? ", saved" : ", read");
            std::remove("adressbuch");
            if (saved) {
                ASSERT_EQ(SaveAddressBook(LineTable{"0171 Anna", "0172 Bernd"}), FileError::None) << what;
            } else {
                TestDir::Write("adressbuch", "0171 Anna\r\n0172 Bernd\r\n");
                ASSERT_EQ(Strings(*LoadAddressBook()), (std::vector<std::string>{"0171 Anna", "0172 Bernd"}))
                    << what;
            }
            ASSERT_TRUE(TestDir::ChangeWithinTheSameTick("adressbuch", c.at, c.bytes)) << what;
            const auto loaded = LoadAddressBook();
            ASSERT_TRUE(loaded) << what;
            EXPECT_EQ(Strings(*loaded), c.entries) << what;
        }
    }
}

TEST(AddressBook, ALargeBookIsSavedWholeInPieces) {
    TestDir dir;
    LineTable entries;
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        // Entry lengths run from 6 to 209 bytes, below the 255 at which one would be cut, so line
        // ends fall at ever different offsets. The file comes to 11,138,890 bytes.
        const std::string line = "0171" + std::to_string(i) + " " + std::string(i % 200, 'n');
        entries.Append(line);
        expected += line + "\r\n";
    }
    ASSERT_EQ(SaveAddressBook(entries), FileError::None);
    EXPECT_EQ(TestDir::Read("adressbuch"), expected);
}

TEST(AddressBook, EntriesAboveTheBoundsAreNeverSavedAndTheRoomForOneMoreIsKnown) {
    TestDir dir;
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    // Entries of 255 bytes take 257 bytes each in the file; this many leave
    // room for one more entry of 124 bytes at most.
    const std::string full(255, 'n');
    const std::size_t fullEntries = MaxAddressBookBytes / 257;
    // The 2 is the CR LF of the entry still to come: 126 bytes are left in the file, which makes
    // 124 for its text.
    const std::size_t roomLeft = MaxAddressBookBytes - fullEntries * 257 - 2;
    LineTable large;
    for (std::size_t i = 0; i < fullEntries; ++i)
        large.Append(full);
    LineTable many;
    for (std::size_t i = 0; i < MaxAddressBookEntries; ++i)
        many.Append("");

    EXPECT_TRUE(AddressBookHasRoomFor(large, roomLeft));
    EXPECT_FALSE(AddressBookHasRoomFor(large, roomLeft + 1));
    EXPECT_FALSE(AddressBookHasRoomFor(many, 0));
    // At the entry bound even an empty entry is refused, so one has to go before there is room
    // again.
    many.Erase(0);
    EXPECT_TRUE(AddressBookHasRoomFor(many, 0));
    EXPECT_TRUE(AddressBookHasRoomFor(LineTable{}, 1000));

    // `entries` is a reference, so the cases build on each other and their order counts: the first
    // fills `large` to exactly MaxAddressBookBytes, and the second adds to that same table.
    // `many`, one short since the Erase above, goes the same way.
    const struct {
        const char *name;
        std::string added;
        LineTable &entries;
        FileError error;
    } cases[] = {
        {"bytes at the bound", std::string(roomLeft, 'x'), large, FileError::None},
        {"one byte above", "x", large, FileError::TooLarge},
        {"entries at the bound", "", many, FileError::None},
        {"one entry above", "", many, FileError::TooLarge},
    };
    for (const auto &c : cases) {
        c.entries.Append(c.added);
        // Read before the save, since a refused book must leave the file that the case before it
        // wrote.
        const std::string before = TestDir::Read("adressbuch");
        EXPECT_EQ(SaveAddressBook(c.entries), c.error) << c.name;
        if (c.error == FileError::None) {
            EXPECT_TRUE(LoadAddressBook().has_value()) << c.name;
        } else {
            EXPECT_EQ(TestDir::Read("adressbuch"), before) << c.name;
        }
        EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"}) << c.name;
    }
}

namespace {

// The entries that the two steps of the reading at start hand out, as the
// windows take them.
std::optional<LineTable> ReadInTwoSteps() {
    AddressBookGlance glance = GlanceAtAddressBook();
    // When the glance is done, its entries are the final answer, with no table if nothing could be
    // loaded. Otherwise its file goes through the reading and then the taking.
    if (glance.done)
        return glance.entries;
    return TakeGlancedBook(ReadGlancedBook(glance.file));
}

} // namespace

TEST(AddressBook, TheTwoStepsAtStartHandOutWhatALoadDoes) {
    TestDir dir;
    // In the small case the literal is split after \x1A because the digits that follow would
    // otherwise be read as part of the hex escape.
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"empty", [] { TestDir::Write("adressbuch", ""); }},
        {"small", [] { TestDir::Write("adressbuch", "0171 Anna\r\n0172 Bernd\x1A" "0173 Cara"); }},
        {"larger than the glance's buffer", [] { TestDir::Write("adressbuch", NumberedBook(20000) + "0171 Ende"); }},
        {"one entry above the entry bound",
         [] { TestDir::Write("adressbuch", std::string(MaxAddressBookEntries + 1, '\n')); }},
        {"one byte above the size bound",
         [] { TestDir::Write("adressbuch", std::string(MaxAddressBookBytes + 1, 'x')); }},
        {"a directory", [] { std::filesystem::create_directory("adressbuch"); }},
    };
    for (const auto &c : cases) {
        std::filesystem::remove_all("adressbuch");
        c.make();
        const auto loaded = LoadAddressBook();
        // Kept at once, because the two steps below set the same answer anew.
        const bool loadFoundTooLarge = AddressBookWasTooLarge();
        const auto stepped = ReadInTwoSteps();
        // An ASSERT, since the comparison below dereferences `stepped` whenever `loaded` has a
        // value.
        ASSERT_EQ(stepped.has_value(), loaded.has_value()) << c.name;
        if (loaded) {
            EXPECT_EQ(Strings(*stepped), Strings(*loaded)) << c.name;
        }
        EXPECT_EQ(AddressBookWasTooLarge(), loadFoundTooLarge) << c.name;
    }
}

TEST(AddressBook, TheGlanceCountsALargeBookAndKeepsItsFirstEntries) {
    TestDir dir;
    TestDir::Write("adressbuch", NumberedBook(20000));
    Age("adressbuch");
    AddressBookGlance glance = GlanceAtAddressBook();
    ASSERT_FALSE(glance.done);
    EXPECT_EQ(glance.count, 20000u);
    ASSERT_GE(glance.first.size(), GlancedEntries);
    const auto expected = Strings(ReadAllLines(BytesOf(NumberedBook(20000)), CtrlZ::EndsLine));
    // The glance may hold more than GlancedEntries, so as many as it has are compared, each with
    // the entry at the same place in the whole book.
    for (std::size_t i = 0; i < glance.first.size(); ++i)
        EXPECT_EQ(glance.first[i], expected[i]) << i;

    // Taken, the entries are kept: loading the unchanged file hands them out again.
    const auto taken = TakeGlancedBook(ReadGlancedBook(glance.file));
    ASSERT_TRUE(taken);
    EXPECT_EQ(Strings(*taken), expected);
    const auto again = LoadAddressBook();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Buffer().data(), taken->Buffer().data());
}

TEST(AddressBook, ABookChangedInPlaceBetweenTheStepsIsReadAsItIsNow) {
    TestDir dir;
    TestDir::Write("adressbuch", NumberedBook(20000));
    AddressBookGlance glance = GlanceAtAddressBook();
    ASSERT_FALSE(glance.done);
    // Written anew in place, as an editor may: the same file, which the first
    // step holds open.
    TestDir::Write("adressbuch", "0171 Anna\r\n" + NumberedBook(19000));
    // The result must follow the file's present content, 1 + 19000 = 19001 entries, and not the
    // 20000 that were there at the glance.
    const auto taken = TakeGlancedBook(ReadGlancedBook(glance.file));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), 19001u);
    EXPECT_EQ((*taken)[0], "0171 Anna");
}

TEST(AddressBook, ABookThatGrewAboveTheBoundsBetweenTheStepsIsLoadedAnewAndFoundTooLarge) {
    TestDir dir;
    TestDir::Write("adressbuch", NumberedBook(20000));
    AddressBookGlance glance = GlanceAtAddressBook();
    ASSERT_FALSE(glance.done);
    // Still false after the glance, so the true at the end can only come from the later steps.
    EXPECT_FALSE(AddressBookWasTooLarge());
    TestDir::Write("adressbuch", std::string(MaxAddressBookBytes + 1, 'x'));
    EXPECT_FALSE(TakeGlancedBook(ReadGlancedBook(glance.file)).has_value());
    EXPECT_TRUE(AddressBookWasTooLarge());
}
