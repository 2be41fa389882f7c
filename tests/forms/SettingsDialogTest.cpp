/*
 * Drives the settings dialog the way a user would and then compares three things: the config file
 * on disk, SettingsRecord in memory and what the forms show. Each test first starts the program
 * with a given config or with none. MenuItem9 on Form1 opens Form5, BitBtn2 there saves and hides
 * the form if the save succeeds, and BitBtn1 closes it without saving. Some tests go on to send a
 * message from Form1, because a saved setting must also take effect there.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

using SettingsDialogTest = AppTest;

namespace {
// Clears first because the fields are already filled from the config, and typing alone would leave
// the old text in.
void Retype(TextField *field, const QString &text) {
    field->clear();
    AppTest::Type(field, text);
}
} // namespace

// Edit3 and the check box are left alone, so the third line stays empty and the last one is N.
TEST_F(SettingsDialogTest, WithoutConfigSavingCreatesTheExactFiveLineFile) {
    StartProgram(std::nullopt, std::nullopt);
    Form1->MenuItem9->trigger();
    Type(Form5->Edit1, QStringLiteral("0171555"));
    Type(Form5->Edit2, QStringLiteral("spool"));
    Type(Form5->Edit4, QString::fromUtf8(" Grüße"));
    Click(Form5->BitBtn2);
    EXPECT_FALSE(Form5->isVisible());
    // The file holds one byte per character: ü is 0x81 and ß is 0xE1, as in DOS code page 850. The
    // literal is split before the "e" because a hex escape takes in every hex digit that follows,
    // and \xE1e would be a single escape. The leading space of the signature has to survive.
    EXPECT_EQ(TestDir::Read("config"), "0171555\r\nspool\r\n\r\n Gr\x81\xE1" "e\r\nN\r\n");
    EXPECT_EQ(SettingsRecord.Signature, ShortString(" Gr\x81\xE1" "e"));
}

// Closing drops nothing from the form: the typed folder is still in Edit2 at the next opening,
// although neither the file nor SettingsRecord took it.
TEST_F(SettingsDialogTest, CloseKeepsConfigAndTheEditForTheNextOpening) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    Retype(Form5->Edit2, QStringLiteral("anderswo"));
    Click(Form5->BitBtn1);
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_EQ(TestDir::Read("config"), SendNowConfig);
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("spool"));
    Form1->MenuItem9->trigger();
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("anderswo"));
}

TEST_F(SettingsDialogTest, AnUntickedBoxSendsThroughTheSendTimeDialog) {
    StartProgram(SendNowConfig, TwoEntries);
    // SendNowConfig ends in J, so the box starts out ticked and this one click clears it.
    Click(Form5->CheckBox1);
    Click(Form5->BitBtn2);
    EXPECT_EQ(TestDir::Read("config"), AskTimeConfig);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    // With the box cleared, the send button opens Form4 first, and no job may be in the spool yet.
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(SettingsDialogTest, ASpoolPathWithoutBackslashIsSavedSoAndStillUsed) {
    StartProgram(SendNowConfig, TwoEntries);
    // On a POSIX system "D:" is an ordinary folder name, so this lands in the current directory.
    // The path typed as D:\SMS has to lead to the same folder.
    fs::create_directories("D:/SMS");
    Retype(Form5->Edit2, QStringLiteral("D:\\SMS"));
    Click(Form5->BitBtn2);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    // One entry inside D:/SMS shows that the job went into the folder and not beside it under a
    // joined-up name.
    EXPECT_EQ(TestDir::Entries("D:/SMS").size(), 1u);
    // Only the copy in memory gets the closing backslash; the field and the file keep the path as
    // typed.
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("D:\\SMS\\"));
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("D:\\SMS"));
    EXPECT_EQ(TestDir::Read("config"), "0171555\r\nD:\\SMS\r\n\r\n -- Gruss\r\nJ\r\n");
}

TEST_F(SettingsDialogTest, AFailedSaveKeepsTheOldFileSaysSoAndStaysOpen) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    Retype(Form5->Edit4, QString(200, QLatin1Char('s')));
    {
        // The old config is 32 bytes and fits under 40; the new one needs 32 - 9 + 200 = 223 and
        // does not. The block ends the limit before the second click, which has to succeed.
        FileSizeLimit limit(40);
        Click(Form5->BitBtn2);
    }
    EXPECT_EQ(TestDir::Read("config"), SendNowConfig);
    const QString failed = QString::fromUtf8("Einstellungen nicht gespeichert: Datenträger voll");
    EXPECT_EQ(Status(), failed);
    EXPECT_EQ(Form5->windowTitle(), QString::fromUtf8("Einstellungen – ") + failed);
    EXPECT_TRUE(Form5->isVisible());
    // The new signature is in memory even though the file was not written.
    EXPECT_EQ(SettingsRecord.Signature, ShortString(std::string(200, 's')));
    Click(Form5->BitBtn2);
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_EQ(Form5->windowTitle(), QStringLiteral("Einstellungen"));
    // The old signature " -- Gruss" is 9 bytes long and is replaced by 200.
    EXPECT_EQ(TestDir::Read("config").size(), SendNowConfig.size() - 9 + 200);
}

TEST_F(SettingsDialogTest, TheLogFileNameTakesNoPathAndAnOldOneWithAPathIsNotSaved) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    // Two slashes and one backslash drop out while typing; the dots stay, so "..smsab.log" is
    // left.
    Type(Form5->Edit3, QStringLiteral("../sms/a\\b.log"));
    EXPECT_EQ(Form5->Edit3->text(), QStringLiteral("..smsab.log")) << "/ and \\ are not taken";
    Click(Form5->BitBtn2);
    EXPECT_EQ(SettingsRecord.LogFileName, ShortString("..smsab.log"));

    // A name with a path from a file written elsewhere is shown as it is, but
    // not saved so.
    const std::string withPath = "0171555\r\nspool\r\nlogs/sms.log\r\n -- Gruss\r\nJ\r\n";
    // Ends the first program by hand so that a second can start with another config. The test
    // framework calls TearDown once more at the end, for the second one.
    TearDown();
    StartProgram(withPath, TwoEntries);
    Form1->MenuItem9->trigger();
    // Typing is filtered but loading is not, so the save itself has to check the name again.
    ASSERT_EQ(Form5->Edit3->text(), QStringLiteral("logs/sms.log"));
    Click(Form5->BitBtn2);
    const QString refused = QString::fromUtf8("Log-Datei ohne Pfad angeben: / und \\ sind nicht erlaubt");
    EXPECT_EQ(Status(), refused);
    EXPECT_TRUE(Form5->isVisible());
    EXPECT_EQ(TestDir::Read("config"), withPath);
}

TEST_F(SettingsDialogTest, ALinkAnotherUserPlantedInASharedFolderIsNotSavedThrough) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to plant a link as another user";
    // Started in a folder like /tmp (everyone may write, sticky), where another
    // user put "config" as a link to a file of the user's own.
    StartProgram(std::nullopt, TwoEntries);
    fs::create_directory("home");
    TestDir::Write("home/.bashrc", "export PATH\n");
    const std::string victim = fs::absolute("home/.bashrc").string();
    fs::create_symlink(victim, "config");
    // lchown changes the owner of the link itself; chown would follow it and change the file it
    // points to.
    ASSERT_EQ(::lchown("config", 61001, 61001), 0);
    ASSERT_EQ(::chmod(".", 01777), 0);

    Form1->MenuItem9->trigger();
    Type(Form5->Edit1, QStringLiteral("0171555"));
    Click(Form5->BitBtn2);
    // The file behind the link must be unchanged, and the link must still be there, not replaced
    // by a new config.
    EXPECT_EQ(TestDir::Read("home/.bashrc"), "export PATH\n");
    EXPECT_TRUE(fs::is_symlink("config"));
    EXPECT_EQ(Status(), QString::fromUtf8("Einstellungen nicht gespeichert: keine Schreibrechte"));
    EXPECT_TRUE(Form5->isVisible());
    ASSERT_EQ(::chmod(".", 0700), 0);
}

// Another desktop saved a new signature while this dialog was open; the user
// changes the spool folder and saves. The file keeps both, the status line
// says that the save took the other's in, and the dialog shows the signature
// when it is opened again.
TEST_F(SettingsDialogTest, SavingKeepsTheSettingsAnotherDesktopSavedMeanwhile) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    TestDir::Write(".elsewhere", "0171555\r\nspool\r\n\r\n -- Anderswo\r\nJ\r\n");
    // The rename swaps the complete file in at one stroke, after the dialog has opened with the
    // old values.
    ASSERT_EQ(std::rename(".elsewhere", "config"), 0);
    // Only the spool folder is edited here. The signature still reads " -- Gruss" in the dialog,
    // but as the user did not touch it, the " -- Anderswo" in the file wins.
    Retype(Form5->Edit2, QStringLiteral("neu"));
    Click(Form5->BitBtn2);
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_EQ(TestDir::Read("config"), "0171555\r\nneu\r\n\r\n -- Anderswo\r\nJ\r\n");
    EXPECT_EQ(Status(), QStringLiteral("Einstellungen gespeichert und abgeglichen"));
    EXPECT_EQ(SettingsRecord.Signature, ShortString(" -- Anderswo"));
    Form1->MenuItem9->trigger();
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("neu"));
    EXPECT_EQ(Form5->Edit4->text(), QStringLiteral(" -- Anderswo"));
}
