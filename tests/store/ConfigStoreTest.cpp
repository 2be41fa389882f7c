/*
 * Checks how the settings travel between the file `config` and the global SettingsRecord, in a
 * fresh directory for each test. A test puts bytes on disk and loads them, or fills the record and
 * saves it, then compares the record, the file's exact bytes and often the directory's entries.
 * The store also remembers the settings it last loaded or saved and merges a later save against
 * them, so the order of load, change and save is part of what is tested.
 */
#include "store/ConfigStore.h"

#include "state/SharedState.h"
#include "support/SharedStateReset.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class ConfigStoreTest : public ::testing::Test {
protected:
    // Loading in the fresh directory, which holds no `config`, makes the
    // store forget the file an earlier test read, as a program's start does.
    void SetUp() override {
        ASSERT_FALSE(LoadConfig());
        // A load that fails leaves the record as it is, so an earlier test's settings go only with
        // this reset.
        ResetSharedState();
    }
    // Built before SetUp runs, so the load there already looks into the new directory.
    TestDir dir;
};

// Members stand in the order of the file's lines, so that a case's braces read like the file it
// expects.
struct Loaded {
    std::string sender, spool, log, signature;
    bool now;
};

// Compares with EXPECT, not ASSERT, so one run reports every setting that differs; `label` names
// the case.
void ExpectSettings(const Loaded &expected, const std::string &label) {
    EXPECT_EQ(SettingsRecord.SenderNumber.bytes(), expected.sender) << label;
    EXPECT_EQ(SettingsRecord.SpoolPath.bytes(), expected.spool) << label;
    EXPECT_EQ(SettingsRecord.LogFileName.bytes(), expected.log) << label;
    EXPECT_EQ(SettingsRecord.Signature.bytes(), expected.signature) << label;
    EXPECT_EQ(SettingsRecord.AlwaysSendNow, expected.now) << label;
}

} // namespace

TEST_F(ConfigStoreTest, LoadsTheFiveLinesByPosition) {
    // Lines that are missing give "" or false. The fifth counts as yes when its first byte is a
    // capital J: "Ja" does, "j" and " J" do not. Of a 300-byte line the first 255 bytes stay and
    // the other 45 are dropped, not carried into the next setting. The byte 0x1A is content like
    // any other and does not end the file.
    const struct {
        const char *name;
        std::string file;
        Loaded expected;
    } cases[] = {
        {"five lines", "0171\r\nD:\\SMS\r\nlog.txt\r\n -- Gruss\r\nJ\r\n",
         {"0171", "D:\\SMS", "log.txt", " -- Gruss", true}},
        {"three lines", "a\r\nb\r\nc\r\n", {"a", "b", "c", "", false}},
        {"empty file", "", {"", "", "", "", false}},
        {"fifth line Ja", "1\r\n2\r\n3\r\n4\r\nJa\r\n", {"1", "2", "3", "4", true}},
        {"fifth line j", "1\r\n2\r\n3\r\n4\r\nj\r\n", {"1", "2", "3", "4", false}},
        {"fifth line blank J", "1\r\n2\r\n3\r\n4\r\n J\r\n", {"1", "2", "3", "4", false}},
        {"fifth line N", "1\r\n2\r\n3\r\n4\r\nN\r\n", {"1", "2", "3", "4", false}},
        {"fifth line empty", "1\r\n2\r\n3\r\n4\r\n\r\n", {"1", "2", "3", "4", false}},
        {"LF only", "1\n2\n3\n4\nJ\n", {"1", "2", "3", "4", true}},
        {"no final line end", "1\r\n2\r\n3\r\n4\r\nJ", {"1", "2", "3", "4", true}},
        {"sixth line ignored", "1\r\n2\r\n3\r\n4\r\nJ\r\nextra\r\n", {"1", "2", "3", "4", true}},
        {"300-byte first line", std::string(300, 's') + "\r\nspool\r\n",
         {std::string(255, 's'), "spool", "", "", false}},
        {"code page 850 bytes stay", "\x81\x84\xE1\r\n\r\n\r\n\x1A\r\nN\r\n",
         {"\x81\x84\xE1", "", "", "\x1A", false}},
    };
    for (const auto &c : cases) {
        // Without this, a setting the load failed to clear could go unnoticed, or one left from
        // the case before could pass as loaded.
        ResetSharedState();
        TestDir::Write("config", c.file);
        EXPECT_TRUE(LoadConfig()) << c.name;
        ExpectSettings(c.expected, c.name);
    }
}

TEST_F(ConfigStoreTest, AConfigThatCannotBeOpenedReturnsFalseAndLeavesTheSettings) {
    // The plus turns each lambda into a function pointer; without it their types differ and the
    // list has no common type. The cases are no file, a file without write permission, and a
    // directory.
    const auto unusable = {
        +[] {},
        +[] {
            // The first line differs from "kept", so a load that went through after all would show
            // in SenderNumber.
            TestDir::Write("config", "1\r\n2\r\n3\r\n4\r\nJ\r\n");
            ::chmod("config", 0444);
        },
        +[] { fs::create_directory("config"); },
    };
    for (const auto make : unusable) {
        // Also clears the directory or the read-only file of the case before, so that make()
        // starts from nothing.
        fs::remove_all("config");
        make();
        SettingsRecord.SenderNumber = "kept";
        SettingsRecord.AlwaysSendNow = true;
        EXPECT_FALSE(LoadConfig());
        EXPECT_EQ(SettingsRecord.SenderNumber, ShortString("kept"));
        EXPECT_TRUE(SettingsRecord.AlwaysSendNow);
    }
}

TEST_F(ConfigStoreTest, SaveWritesExactlyFiveCrLfLines) {
    // The empty log file name still gets its line; otherwise the signature would move up to third
    // place and load as the log file name.
    SettingsRecord = {"0171555", "D:\\SMS", "", " -- Gruss", false};
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_EQ(TestDir::Read("config"), "0171555\r\nD:\\SMS\r\n\r\n -- Gruss\r\nN\r\n");

    SettingsRecord = {"", "", "", "", true};
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_EQ(TestDir::Read("config"), "\r\n\r\n\r\n\r\nJ\r\n");

    // The longest settings a ShortString holds: four lines of 255 + 2 bytes are 1028, and "J" with
    // its line end makes 1031.
    SettingsRecord = {std::string(255, '1'), std::string(255, '2'), std::string(255, '3'),
                      std::string(255, '4'), true};
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_EQ(TestDir::Read("config").size(), 1031u);
    // Nothing but `config` remains: neither a temporary file nor the save's reservation.
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"config"});
}

TEST_F(ConfigStoreTest, SaveDropsLinesAddedByHandAndReadsBackTheSameValues) {
    TestDir::Write("config", "1\r\n2\r\n3\r\n4\r\nJ\r\nsixth\r\n");
    // The load takes in five lines only, so the save has no sixth to write back.
    ASSERT_TRUE(LoadConfig());
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_EQ(TestDir::Read("config"), "1\r\n2\r\n3\r\n4\r\nJ\r\n");
    ResetSharedState();
    ASSERT_TRUE(LoadConfig());
    ExpectSettings({"1", "2", "3", "4", true}, "reloaded");
}

TEST_F(ConfigStoreTest, AFailedSaveKeepsTheOldFileWholeAndSaysSo) {
    const std::string old = "old\r\nD:\\SMS\r\n\r\n\r\nN\r\n";
    TestDir::Write("config", old);
    // Makes the new content 214 bytes long, well over the limit of 100 set below, so the write
    // must break off partway.
    SettingsRecord = {std::string(200, '9'), "new", "", "", true};
    {
        FileSizeLimit limit(100);
        EXPECT_EQ(SaveConfig(), FileError::NoSpace);
    }
    EXPECT_EQ(TestDir::Read("config"), old);
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"config"});
    // The record keeps what the user entered, so the save can be tried again.
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("new"));
}

TEST_F(ConfigStoreTest, SaveThroughASymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    fs::create_directory("settings");
    TestDir::Write("settings/quirlpost.cfg", "old\r\n");
    // Renaming a new file onto `config` itself would replace the link and leave the target old, so
    // the save has to work on the file the link points to.
    fs::create_symlink("settings/quirlpost.cfg", "config");
    SettingsRecord = {"1", "2", "3", "4", true};
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_TRUE(fs::is_symlink("config"));
    EXPECT_EQ(TestDir::Read("settings/quirlpost.cfg"), "1\r\n2\r\n3\r\n4\r\nJ\r\n");
}

TEST_F(ConfigStoreTest, SaveIntoAMissingDirectoryFailsAndLeavesTheLink) {
    // The link dangles because its target's directory does not exist. The save neither creates
    // that directory nor puts a plain file in the link's place.
    fs::create_symlink("gone/config", "config");
    SettingsRecord = {"1", "2", "3", "4", true};
    EXPECT_EQ(SaveConfig(), FileError::NoDirectory);
    EXPECT_TRUE(fs::is_symlink("config"));
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"config"});
}

// A rename needs write permission on the directory, not on the file it replaces, so a read-only
// `config` would not stop it by itself. The save has to refuse, or settings the program could not
// load would be lost.
TEST_F(ConfigStoreTest, AConfigThatReadsAsAbsentIsNeverReplaced) {
    const std::string old = "1\r\n2\r\n3\r\n4\r\nJ\r\n";
    const struct {
        const char *name;
        mode_t mode;
        FileError error;
    } cases[] = {{"read-only", 0444, FileError::ReadOnly},
                 {"unreadable and unwritable", 0000, FileError::ReadOnly}};
    for (const auto &c : cases) {
        fs::remove_all("config");
        TestDir::Write("config", old);
        ::chmod("config", c.mode);
        EXPECT_FALSE(LoadConfig()) << c.name;
        SettingsRecord = {"new", "new", "", "", false};
        EXPECT_EQ(SaveConfig(), c.error) << c.name;
        ::chmod("config", 0644);
        // The mode was widened first, as a file with mode 0000 may not be readable for this
        // comparison.
        EXPECT_EQ(TestDir::Read("config"), old) << c.name;
    }
    fs::remove_all("config");
    // Opening a FIFO in the plain way waits for its other end, and a rename would put a regular
    // file in its place; the save must return with an error and do neither.
    ASSERT_EQ(::mkfifo("config", 0666), 0);
    EXPECT_EQ(SaveConfig(), FileError::NotRegularFile);
    EXPECT_TRUE(fs::is_fifo("config"));
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"config"});
}

TEST_F(ConfigStoreTest, AConfigAboveTheBoundReadsAsUnreadableAndIsNeverReplaced) {
    const struct {
        const char *name;
        std::uintmax_t size;
    } cases[] = {{"one byte above", MaxConfigBytes + 1}, {"30 GiB, sparse", 30ull << 30}};
    // The file begins with five valid lines, so its size alone is the reason for refusal. Growing
    // it with resize_file adds zero bytes without writing them out, which makes 30 GiB affordable.
    for (const auto &c : cases) {
        TestDir::Write("config", "0171\r\nspool\r\n\r\n\r\nJ\r\n");
        fs::resize_file("config", c.size);
        SettingsRecord.SenderNumber = "kept";
        EXPECT_FALSE(LoadConfig()) << c.name;
        EXPECT_EQ(SettingsRecord.SenderNumber, ShortString("kept")) << c.name;
        EXPECT_EQ(SaveConfig(), FileError::TooLarge) << c.name;
        // Compares the size only, since reading 30 GiB back would be far too much.
        EXPECT_EQ(fs::file_size("config"), c.size) << c.name;
        EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"config"}) << c.name;
    }
    // At the bound the file loads, and a save replaces it.
    TestDir::Write("config", "0171\r\nspool\r\n\r\n\r\nJ\r\n");
    // The bound itself is still allowed. The zero bytes that fill the file up stand after the
    // fifth line, so they reach no setting and the save drops them.
    fs::resize_file("config", MaxConfigBytes);
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("spool"));
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_EQ(TestDir::Read("config"), "0171\r\nspool\r\n\r\n\r\nJ\r\n");
}

namespace {

// `config` replaced as another desktop's save replaces it: a new file under
// a scratch name, renamed over the old one.
void SavedElsewhere(const std::string &bytes) {
    TestDir::Write(".elsewhere", bytes);
    // The rename swaps the whole file in one step, so the store meets a different file under the
    // same name, not an edited one.
    ASSERT_EQ(std::rename(".elsewhere", "config"), 0);
}

} // namespace

// A setting changed here is written; one that another desktop changed since
// this program loaded or saved the file, and that was not changed here, is
// taken in, in the file and in the settings. Both changed: this save's wins.
TEST_F(ConfigStoreTest, ASaveKeepsTheSettingsAnotherDesktopSavedMeanwhile) {
    const std::string loaded = "0171\r\nspool\r\nlog.txt\r\n -- A\r\nN\r\n";
    // In the first case only the spool path was changed here ("spool" to "neu"), while the
    // signature and the last line changed elsewhere, so the result mixes both. In the second,
    // "neu" beats "andere" and nothing else differs, so nothing counts as taken in. Clearing a
    // setting is a change too, as the third case does with "log.txt". Without a file at the start,
    // the comparison is with empty settings.
    const struct {
        const char *name;
        std::optional<std::string> atStart; // config when the program started
        Loaded ours;                        // the settings as this program's dialog set them
        std::optional<std::string> theirs;  // what another desktop saved since, if anything
        std::string saved;
        bool tookIn;
    } cases[] = {
        {"other settings changed on both sides", loaded, {"0171", "neu", "log.txt", " -- A", false},
         "0171\r\nspool\r\nlog.txt\r\n -- B\r\nJ\r\n", "0171\r\nneu\r\nlog.txt\r\n -- B\r\nJ\r\n", true},
        {"the same setting changed on both sides", loaded, {"0171", "neu", "log.txt", " -- A", false},
         "0171\r\nandere\r\nlog.txt\r\n -- A\r\nN\r\n", "0171\r\nneu\r\nlog.txt\r\n -- A\r\nN\r\n", false},
        {"nothing saved elsewhere", loaded, {"0172", "spool", "", " -- A", true}, std::nullopt,
         "0172\r\nspool\r\n\r\n -- A\r\nJ\r\n", false},
        {"made elsewhere after a start without one", std::nullopt, {"", "", "", " -- A", false},
         "0179\r\nspool\r\n\r\n\r\nN\r\n", "0179\r\nspool\r\n\r\n -- A\r\nN\r\n", true},
    };
    for (const auto &c : cases) {
        ResetSharedState();
        // Must come before the load: where a case has no file at the start, the failing load makes
        // the store forget the previous case's settings.
        std::remove("config");
        if (c.atStart)
            TestDir::Write("config", *c.atStart);
        EXPECT_EQ(LoadConfig(), c.atStart.has_value()) << c.name;
        SettingsRecord = {ShortString(c.ours.sender), ShortString(c.ours.spool), ShortString(c.ours.log),
                          ShortString(c.ours.signature), c.ours.now};
        if (c.theirs)
            SavedElsewhere(*c.theirs);
        // Starts as the opposite of the expected answer, so a save that never sets it fails the
        // test.
        bool tookIn = !c.tookIn;
        EXPECT_EQ(SaveConfig(&tookIn), FileError::None) << c.name;
        EXPECT_EQ(tookIn, c.tookIn) << c.name;
        EXPECT_EQ(TestDir::Read("config"), c.saved) << c.name;
        // Copied before the load overwrites the record. Comparing the copy with the file shows
        // that settings taken in reached the record as well as the disk.
        const TSettingsRecord kept = SettingsRecord;
        ASSERT_TRUE(LoadConfig()) << c.name;
        ExpectSettings({kept.SenderNumber.bytes(), kept.SpoolPath.bytes(), kept.LogFileName.bytes(),
                        kept.Signature.bytes(), kept.AlwaysSendNow},
                       c.name);
    }
    // The next save starts from what was saved: nothing taken in comes back
    // as it was, and nothing is taken in again.
    ResetSharedState();
    TestDir::Write("config", loaded);
    ASSERT_TRUE(LoadConfig());
    SettingsRecord.SpoolPath = "neu";
    SavedElsewhere("0171\r\nspool\r\nlog.txt\r\n -- B\r\nN\r\n");
    ASSERT_EQ(SaveConfig(), FileError::None);
    SettingsRecord.LogFileName = "";
    bool tookIn = true;
    // After the first save, file and record both hold " -- B". Compared with the settings first
    // loaded, that signature would look like another desktop's change again; had the record kept "
    // -- A", this save would write it back. Only the cleared log file name is new here.
    ASSERT_EQ(SaveConfig(&tookIn), FileError::None);
    EXPECT_FALSE(tookIn);
    EXPECT_EQ(TestDir::Read("config"), "0171\r\nneu\r\n\r\n -- B\r\nN\r\n");
}
