/*
 * Drives the main window through clicks, keystrokes and menu actions, then compares the status
 * line, title, recipient list and shared state with the job files found in the spool directory.
 * StartProgram gets the text of the config and of the address book; std::nullopt writes no file,
 * so a test can put its own file or directory there beforehand. Tests that start the program
 * several times call TearDown between the rounds and remove the files that would carry over into
 * the next one.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/files/Random.h"
#include "platform/widgets/TextField.h"
#include "store/AddressBook.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QCheckBox>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

using MainWindowTest = AppTest;

namespace {
// One wording covers a missing text and a missing recipient, so tests that need to tell the two
// apart look at the inputs as well.
const QString Missing = QString::fromUtf8("SMS Text oder Adressat fehlt.");
}

// The count has at least two digits (1 gives "01") and grows to three from 100 on. At zero the
// brackets vanish altogether, which the case of length 0 reaches by clearing the 255 characters
// before it.
TEST_F(MainWindowTest, TheTitleCountsTheCharactersOfTheMessage) {
    StartProgram(SendNowConfig, TwoEntries);
    const struct {
        int length;
        const char *caption;
    } cases[] = {{1, "Quirlpost (01)"},   {7, "Quirlpost (07)"},   {42, "Quirlpost (42)"},
                 {100, "Quirlpost (100)"}, {255, "Quirlpost (255)"}, {0, "Quirlpost"}};
    for (const auto &c : cases) {
        // Typing adds to what the field holds, so without this the lengths of the cases would add
        // up.
        Form1->Edit1->clear();
        Type(Form1->Edit1, QString(c.length, QLatin1Char('x')));
        EXPECT_EQ(Caption(), QString::fromLatin1(c.caption)) << c.length;
    }
    // The last case left the field empty, so two backspaces take the count from 2 to 0. Deleting
    // by key has to update the title just as clear() does.
    Type(Form1->Edit1, QStringLiteral("ab"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Backspace);
    QTest::keyClick(Form1->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost"));
}

// Of 300 keystrokes the last 45 are dropped. The title must count what the field holds, not what
// was typed.
TEST_F(MainWindowTest, TheMessageFieldTakesAtMost255Characters) {
    StartProgram(SendNowConfig, TwoEntries);
    Type(Form1->Edit1, QString(300, QLatin1Char('y')));
    EXPECT_EQ(Form1->Edit1->text().size(), 255);
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost (255)"));
}

// A double click takes the entry under the mouse, while the assign button takes the selected one.
// The second choice replaces the first: ListBox2 holds a single line throughout, and Recipient
// holds the same whole line, number and name.
TEST_F(MainWindowTest, DoubleClickAndAssignChooseOneRecipient) {
    StartProgram(SendNowConfig, TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 0);
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0172999 Anna Berg"});
    EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg"));
    // Said in the status line, which a screen reader speaks.
    EXPECT_EQ(Status(), QString::fromUtf8("Empfänger: 0172999 Anna Berg"));

    SelectEntry(Form1->ListBox1, 1);
    Click(Form1->BitBtn3);
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0173888 Bernd"});
    EXPECT_EQ(Recipient, ShortString("0173888 Bernd"));
    EXPECT_EQ(Status(), QString::fromUtf8("Empfänger: 0173888 Bernd"));
}

TEST_F(MainWindowTest, AssignWithNothingSelectedOnlyEmptiesTheStatusLine) {
    StartProgram(SendNowConfig, TwoEntries);
    // Sending with empty inputs puts a message into the status line first; otherwise the check
    // that assigning empties it would pass without anything happening.
    Click(Form1->BitBtn1);
    ASSERT_EQ(Status(), Missing);
    Click(Form1->BitBtn3);
    EXPECT_TRUE(Status().isEmpty());
    EXPECT_EQ(Form1->ListBox2->Count(), 0);
    EXPECT_TRUE(Recipient.empty());
}

TEST_F(MainWindowTest, SendingWithoutTextOrRecipientIsRefused) {
    StartProgram(SendNowConfig, TwoEntries);
    const struct {
        const char *name;
        // A plain function pointer is enough because the steps reach the forms through globals and
        // capture nothing.
        void (*prepare)();
        bool keepsRecipient;
        const char *keptText;
    } cases[] = {
        {"text only", [] { Type(Form1->Edit1, QStringLiteral("Hallo")); }, false, "Hallo"},
        {"recipient only", [] { DoubleClickEntry(Form1->ListBox1, 0); }, true, ""},
        {"after a sent job",
         [] {
             // A complete job is sent first, which uses up the recipient. The second text then
             // stands alone and must not go to the earlier recipient.
             DoubleClickEntry(Form1->ListBox1, 0);
             Type(Form1->Edit1, QStringLiteral("Erste"));
             Click(Form1->BitBtn1);
             Type(Form1->Edit1, QStringLiteral("Zweite"));
         },
         false, "Zweite"},
        {"after clearing",
         [] {
             DoubleClickEntry(Form1->ListBox1, 0);
             Type(Form1->Edit1, QStringLiteral("Erste"));
             Form1->MenuItem5->trigger();
             EXPECT_EQ(Status(), QString::fromUtf8("Eingaben gelöscht"));
             Type(Form1->Edit1, QStringLiteral("Zweite"));
         },
         false, "Zweite"},
    };
    for (const auto &c : cases) {
        // The program runs on from case to case, so this clears what the refused send before it
        // left in the inputs.
        Form1->MenuItem5->trigger();
        c.prepare();
        // Counted after prepare(), since "after a sent job" writes a job of its own there. Only
        // the send that follows must add none.
        const auto jobsBefore = Jobs();
        Click(Form1->BitBtn1);
        EXPECT_EQ(Status(), Missing) << c.name;
        EXPECT_EQ(Form1->Edit1->text(), QString::fromLatin1(c.keptText)) << c.name;
        EXPECT_EQ(Form1->ListBox2->Count(), c.keepsRecipient ? 1 : 0) << c.name;
        EXPECT_EQ(Jobs(), jobsBefore) << c.name;
    }
}

TEST_F(MainWindowTest, SendingAtOnceWritesTheJobAndEmptiesTheInputs) {
    StartProgram(SendNowConfig, TwoEntries);
    // The job's file name comes from a random number. Seeding right before the send makes it
    // predictable: seed 0 gives 00313.
    RandSeed(0);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QString::fromUtf8("Grüße"));
    Form1->MenuItem4->trigger();
    ASSERT_EQ(Jobs(), std::vector<std::string>{"00313.SMS"});
    // The umlaut and the sharp s are written as single DOS code page bytes, 0x81 and 0xE1. The
    // literal is split after \xE1 because a hex escape takes in all hex digits that follow, and
    // the "e" would become part of it. The recipient line carries the number without the name, and
    // a job sent at once has an empty AB_UHRZEIT.
    EXPECT_EQ(TestDir::Read("spool/00313.SMS"), "NACHRICHT  = Gr\x81\xE1" "e -- Gruss\r\n"
                                                "ABSENDER   = 0171555\r\n"
                                                "EMPFAENGER = 0172999\r\n"
                                                "AB_UHRZEIT = \r\n");
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_EQ(Form1->ListBox2->Count(), 0);
    EXPECT_TRUE(Recipient.empty());
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost"));
    EXPECT_EQ(Status(), QStringLiteral("Sendeauftrag erstellt. (00313.SMS)"));
    EXPECT_FALSE(Form4->isVisible());
}

TEST_F(MainWindowTest, AMessageThatWouldNotFitIntoItsJobLineIsRefusedNotCut) {
    // The signature " -- Gruss" has 9 characters; "NACHRICHT  = " takes 13.
    const struct {
        // A job line holds 255 characters: 13 + 233 + 9 is exactly 255 and fits, 234 is one too
        // many, and 255 typed characters give 277, which is 22 too many.
        int typed;
        int tooMany;
    } cases[] = {{233, 0}, {234, 1}, {255, 22}};
    // Both ways of sending must refuse alike. With AskTimeConfig the refusal comes before the
    // send-time dialog opens, so Form4 stays hidden.
    for (const std::string &config : {SendNowConfig, AskTimeConfig}) {
        for (const auto &c : cases) {
            const std::string name = std::to_string(c.typed) + (config == SendNowConfig ? " at once" : " timed");
            StartProgram(config, TwoEntries);
            DoubleClickEntry(Form1->ListBox1, 1);
            Type(Form1->Edit1, QString(c.typed, QLatin1Char('z')));
            Click(Form1->BitBtn1);
            if (c.tooMany > 0) {
                EXPECT_EQ(Status(), QStringLiteral("SMS zu lang: %1 Zeichen zu viel").arg(c.tooMany)) << name;
                EXPECT_TRUE(Jobs().empty()) << name;
                EXPECT_FALSE(Form4->isVisible()) << name;
                EXPECT_EQ(Form1->Edit1->text().size(), c.typed) << name;
                EXPECT_EQ(Form1->ListBox2->Count(), 1) << name;
            } else {
                // With AskTimeConfig no job exists until the dialog is confirmed.
                if (config == AskTimeConfig)
                    Click(Form4->BitBtn2);
                ASSERT_EQ(Jobs().size(), 1u) << name;
                // 257 is the full line of 255 characters plus its CR and LF, so the comparison
                // also shows that the line ends right after the signature.
                EXPECT_EQ(TestDir::Read("spool/" + Jobs()[0]).substr(0, 257),
                          "NACHRICHT  = " + std::string(233, 'z') + " -- Gruss\r\n")
                    << name;
            }
            // Each round starts a new program, so the old one is taken down here. GoogleTest calls
            // TearDown once more after the last round, so it has to bear a second call. The spool
            // directory goes too, or the next round would count this round's jobs.
            TearDown();
            fs::remove_all("spool");
        }
    }
}

TEST_F(MainWindowTest, ASenderRecipientOrLogFileThatWouldNotFitIntoItsJobLineIsRefusedNotCut) {
    // "ABSENDER   = " and "EMPFAENGER = " take 13 of a line's 255 bytes,
    // "LOG-DATEI = " 12.
    const std::string longNumber(250, '7');
    // The excess is prefix plus value minus 255. For 250 digits that is 13 + 250 - 255 = 8, for
    // the log file 12 + 250 - 255 = 7. The recipient of 242 digits fills its line exactly (13 +
    // 242 = 255) and is accepted.
    const struct {
        const char *name;
        // The lines of a config are sender, spool path, log file, signature and the letter J or N,
        // where J sends at once and N asks for the time.
        std::string config;
        std::string book;
        const char *refusal; // empty: the job is written
    } cases[] = {
        {"a sender of 250 digits", "0171" + longNumber.substr(4) + "\r\nspool\r\n\r\n\r\nJ\r\n",
         "0172999 Anna\r\n", "Absender zu lang: 8 Zeichen zu viel"},
        {"a recipient of 250 digits", "0171555\r\nspool\r\n\r\n\r\nJ\r\n", longNumber + " Anna\r\n",
         "Empfänger zu lang: 8 Zeichen zu viel"},
        {"a recipient of 242 digits", "0171555\r\nspool\r\n\r\n\r\nJ\r\n", longNumber.substr(8) + " Anna\r\n",
         ""},
        {"a log file of 250 characters", "0171555\r\nspool\r\n" + std::string(250, 'l') + "\r\n\r\nJ\r\n",
         "0172999 Anna\r\n", "Log-Datei zu lang: 7 Zeichen zu viel"},
    };
    for (const std::string timed : {"J", "N"}) {
        for (const auto &c : cases) {
            const std::string name = std::string(c.name) + (timed == "J" ? " at once" : " timed");
            std::string config = c.config;
            // Each config ends in "J\r\n", so the third character from the end is the letter to
            // exchange.
            config.replace(config.size() - 3, 1, timed);
            StartProgram(config, c.book);
            DoubleClickEntry(Form1->ListBox1, 0);
            Type(Form1->Edit1, QStringLiteral("Hallo"));
            Click(Form1->BitBtn1);
            // The test leaves open whether a timed send is refused before the dialog opens or on
            // its confirmation; the button is clicked only if the dialog is there.
            if (timed == "N" && Form4->isVisible())
                Click(Form4->BitBtn2);
            if (*c.refusal) {
                EXPECT_EQ(Status(), QString::fromUtf8(c.refusal)) << name;
                EXPECT_TRUE(Jobs().empty()) << name;
                EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo")) << name;
            } else {
                ASSERT_EQ(Jobs().size(), 1u) << name;
                EXPECT_NE(TestDir::Read("spool/" + Jobs()[0]).find("EMPFAENGER = " + longNumber.substr(8) + "\r\n"),
                          std::string::npos)
                    << name;
            }
            TearDown();
            fs::remove_all("spool");
        }
    }
}

// The length has to be checked again when the dialog is confirmed, not just when it opens. 233
// characters fit with the old signature, but the settings can change in between and make the line
// one too long.
TEST_F(MainWindowTest, AMessageTooLongForANewSignatureIsRefusedInTheSendTimeDialog) {
    StartProgram(AskTimeConfig, TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 1);
    Type(Form1->Edit1, QString(233, QLatin1Char('z')));
    Click(Form1->BitBtn1);
    ASSERT_TRUE(Form4->isVisible());
    // The signature grows by one character while the dialog is open.
    Form1->MenuItem9->trigger();
    Form5->Edit4->setFocus();
    // Moves the cursor behind the existing signature, so that the "!" is appended to it.
    QTest::keyClick(Form5->Edit4, Qt::Key_End);
    Type(Form5->Edit4, QStringLiteral("!"));
    Click(Form5->BitBtn2);
    Click(Form4->BitBtn2);
    const QString refused = QStringLiteral("SMS zu lang: 1 Zeichen zu viel");
    EXPECT_EQ(Status(), refused);
    EXPECT_EQ(Form4->windowTitle(), QString::fromUtf8("Sendebestätigung – ") + refused);
    EXPECT_TRUE(Jobs().empty());
    EXPECT_TRUE(Form4->isVisible());
}

TEST_F(MainWindowTest, AFailedWriteSaysWhyKeepsTheInputsAndCanBeRetried) {
    StartProgram(SendNowConfig, TwoEntries);
    // Removed after the start, so the path in the settings is set but leads nowhere when the job
    // is written.
    fs::remove("spool");
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    EXPECT_EQ(Status(), QString::fromUtf8("Sendeauftrag nicht erstellt: Verzeichnis fehlt"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0172999 Anna Berg"});
    EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg"));
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost (05)"));

    fs::create_directory("spool");
    // Sends again without retyping anything, which works only because the failed attempt left the
    // text and the recipient in place.
    Click(Form1->BitBtn1);
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Status(), QString::fromStdString("Sendeauftrag erstellt. (" + Jobs()[0] + ")"));
    EXPECT_NE(TestDir::Read("spool/" + Jobs()[0]).find("EMPFAENGER = 0172999\r\n"),
              std::string::npos);
}

TEST_F(MainWindowTest, TheMenuOpensTheOtherWindowsAndHelpStaysDisabled) {
    StartProgram(SendNowConfig, TwoEntries);
    const struct {
        QAction *entry;
        QWidget *window;
    } cases[] = {{Form1->MenuItem2, Form6}, {Form1->MenuItem9, Form5}, {Form1->MenuItem8, Form2}};
    // The windows are not closed in between, so each one must come to the front over those opened
    // before it.
    for (const auto &c : cases) {
        c.entry->trigger();
        EXPECT_TRUE(c.window->isVisible()) << c.window->objectName().toStdString();
        // The window system activates a window some time after it is shown, so this waits instead
        // of asking at once.
        EXPECT_TRUE(QTest::qWaitForWindowActive(c.window)) << c.window->objectName().toStdString();
    }
    EXPECT_FALSE(Form1->MenuItem7->isEnabled());
    EXPECT_TRUE(Form1->MenuItem6->isEnabled());
}

TEST_F(MainWindowTest, ExitEndsTheProgramAtOnceWithCodeZeroAndWritesNothing) {
    StartProgram(SendNowConfig, TwoEntries);
    Type(Form1->Edit1, QStringLiteral("ungesendet"));
    DoubleClickEntry(Form1->ListBox1, 0);
    // EXPECT_EXIT runs the click in a child process, so the exit does not end the test run and the
    // menu entry can be tried from the same state. The files on disk are shared with the child: a
    // config or job written on the way out would show in the checks below.
    EXPECT_EXIT(Click(Form1->BitBtn2), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(Form1->MenuItem10->trigger(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(TestDir::Read("config"), SendNowConfig);
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheEventLoopEvenWithADialogOpen) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    // The close is queued so that it happens once exec() is running. If closing did not end the
    // loop while Form5 is open, the test would hang here instead of failing.
    QTimer::singleShot(0, Form1, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainWindowTest, WithoutASpoolPathNoJobIsWrittenAndTheInputsStay) {
    const struct {
        const char *name;
        // std::nullopt starts the program with no config file, while the other case has one whose
        // second line, the spool path, is empty.
        std::optional<std::string> config;
    } cases[] = {
        {"empty SENDEN-Path", std::string("0171555\r\n\r\n\r\n -- Gruss\r\nJ\r\n")},
        {"no config at all", std::nullopt},
    };
    for (const auto &c : cases) {
        StartProgram(c.config, TwoEntries);
        if (!c.config) {
            // Without config the send-time dialog asks first.
            Form1->MenuItem9->trigger();
            // Ticks the box and saves, so that the send below goes straight to writing the job, as
            // in the first case.
            Form5->CheckBox1->setChecked(true);
            Click(Form5->BitBtn2);
        }
        DoubleClickEntry(Form1->ListBox1, 0);
        Type(Form1->Edit1, QStringLiteral("Hallo"));
        Click(Form1->BitBtn1);
        EXPECT_EQ(Status(), QString::fromUtf8("Sendeauftrag nicht erstellt: SENDEN-Path fehlt"))
            << c.name;
        EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo")) << c.name;
        EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg")) << c.name;
        EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("")) << c.name;
        EXPECT_TRUE(Jobs().empty()) << c.name;
        TearDown();
        // A start with std::nullopt leaves an existing config alone, so the first case's file has
        // to go for the second to have none.
        fs::remove_all("config");
    }
}

TEST_F(MainWindowTest, ASpoolPathTooLongForTheJobNameIsRefused) {
    // The directory really exists, and 243 characters are still a valid name for one. The refusal
    // therefore comes from the length of the path with the job name added, not from a missing
    // directory.
    const std::string longPath(243, 'p');
    fs::create_directory(longPath);
    StartProgram("0171555\r\n" + longPath + "\r\n\r\n\r\nJ\r\n", TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    EXPECT_EQ(Status(), QString::fromUtf8("Sendeauftrag nicht erstellt: Pfad zu lang"));
    EXPECT_TRUE(TestDir::Entries(longPath).empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
}

TEST_F(MainWindowTest, AnAddressBookAboveTheBoundsIsNotLoadedAndTheProgramStarts) {
    // Nothing but line ends, one more than the allowed number of entries. The size in bytes equals
    // the number of lines, which the last check of this test uses.
    TestDir::Write("adressbuch", std::string(MaxAddressBookEntries + 1, '\n'));
    // Without a config the start has two things to report, and both must appear, joined by " / ",
    // with the settings first.
    for (const bool withConfig : {true, false}) {
        fs::remove("config");
        // The message goes to stderr during the start, so capturing has to begin before it.
        testing::internal::CaptureStderr();
        StartProgram(withConfig ? std::optional<std::string>(SendNowConfig) : std::nullopt,
                     std::nullopt);
        const std::string journal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Status(), withConfig
                                ? QString::fromUtf8("Adressbuch zu groß")
                                : QString::fromUtf8(" Einstellungen prüfen ! / Adressbuch zu groß"));
        EXPECT_NE(journal.find("quirlpost: Adressbuch zu groß (" + dir.Path() + "/adressbuch"),
                  std::string::npos)
            << journal;
        EXPECT_EQ(Form1->ListBox1->Count(), 0);
        EXPECT_EQ(Form6->ListBox1->Count(), 0);
        TearDown();
    }
    fs::remove("config");
    StartProgram(SendNowConfig, std::nullopt);
    Form1->MenuItem2->trigger();
    Click(Form6->BitBtn1);
    Click(Form6->Button1);
    EXPECT_EQ(Form6->windowTitle(),
              QString::fromUtf8("Adressbuch – Adressbuch nicht gespeichert: Datei zu groß"));
    // The window's list is empty because the book was not loaded. Saving it must not replace the
    // oversized file, so its size has to be unchanged.
    EXPECT_EQ(fs::file_size("adressbuch"), MaxAddressBookEntries + 1);
}

TEST_F(MainWindowTest, AnAddressBookThatCannotBeUsedIsNamedAtStartAndLeavesTheListsEmpty) {
    const struct {
        const char *name;
        std::function<void()> make;
        const char *said;
    } cases[] = {
        {"a directory", [] { fs::create_directory("adressbuch"); }, "keine Datei"},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("adressbuch", 0666), 0); }, "keine Datei"},
        {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "adressbuch"); }, "keine Datei"},
        {"a link that leads to itself", [] { fs::create_symlink("adressbuch", "adressbuch"); }, "keine Datei"},
        {"unreadable",
         [] {
             TestDir::Write("adressbuch", TwoEntries);
             ::chmod("adressbuch", 0000);
         },
         "schreibgeschützt"},
        {"readable but read-only",
         [] {
             TestDir::Write("adressbuch", TwoEntries);
             ::chmod("adressbuch", 0444);
         },
         "schreibgeschützt"},
    };
    for (const auto &c : cases) {
        fs::remove_all("adressbuch");
        c.make();
        // std::nullopt keeps StartProgram from writing an address book over what make() has just
        // created.
        StartProgram(SendNowConfig, std::nullopt);
        EXPECT_EQ(Status(), QString::fromUtf8("Adressbuch nicht geladen: ") + QString::fromUtf8(c.said)) << c.name;
        EXPECT_EQ(Form1->ListBox1->Count(), 0) << c.name;
        Form1->MenuItem2->trigger();
        Click(Form6->Button2);
        EXPECT_EQ(Form1->ListBox1->Count(), 0) << c.name;
        TearDown();
        // remove_all deletes a symbolic link itself and does not follow it, so /dev/zero stays
        // untouched.
        fs::remove_all("adressbuch");
    }
}

TEST_F(MainWindowTest, AConfigThatCannotBeUsedIsNamedAtStartAfterEinstellungenPruefen) {
    TestDir::Write("config", SendNowConfig);
    ::chmod("config", 0444);
    // A config that can be read but not written counts as unusable: its settings are not taken
    // over, which the empty SpoolPath shows.
    StartProgram(std::nullopt, TwoEntries);
    EXPECT_EQ(Status(), QString::fromUtf8(" Einstellungen prüfen ! (config: schreibgeschützt)"));
    EXPECT_TRUE(SettingsRecord.SpoolPath.empty());
    TearDown();

    // One larger than any settings file this program writes.
    TearDown();
    // The file is read-only, but removing it needs write permission on the directory, not on the
    // file.
    fs::remove("config");
    TestDir::Write("config", std::string(5000, 'x'));
    StartProgram(std::nullopt, TwoEntries);
    EXPECT_EQ(Status(), QString::fromUtf8(" Einstellungen prüfen ! (config: Datei zu groß)"));
    TearDown();

    // Both files at once: the settings first, as ever.
    fs::remove("config");
    // The earlier starts wrote TwoEntries here as a regular file, which has to go before a
    // directory can take its name.
    fs::remove("adressbuch");
    fs::create_directory("config");
    fs::create_directory("adressbuch");
    StartProgram(std::nullopt, std::nullopt);
    EXPECT_EQ(Status(), QString::fromUtf8(" Einstellungen prüfen ! (config: keine Datei) / Adressbuch nicht geladen: keine Datei"));
}
