/*
 * Drives the address book dialog, Form6, through its fields and buttons and compares three places:
 * the dialog's list, the file on disk and the main window's list. Adding and deleting change the
 * dialog's list alone. Button1 writes it to the file, taking in what others changed there since it
 * was read, and Button2 closes the dialog, after which the main list shows what the file holds.
 * Tests that need a file in a special state write it before StartProgram and pass std::nullopt,
 * which leaves it as it is.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "store/AddressBook.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

using AddressBookDialogTest = AppTest;

namespace {
// Enters one entry as a user would, so the text passes through the fields' own filters. The entry
// lands in the dialog's list and does not reach the file until Button1 is clicked.
void Add(const QString &number, const QString &description) {
    AppTest::Type(Form6->Edit1, number);
    AppTest::Type(Form6->Edit2, description);
    AppTest::Click(Form6->BitBtn1);
}
} // namespace

TEST_F(AddressBookDialogTest, FirstRunStartsEmptyAndSavingCreatesAnEmptyFile) {
    StartProgram(SendNowConfig, std::nullopt);
    Form1->MenuItem2->trigger();
    EXPECT_EQ(Form6->ListBox1->Count(), 0);
    Click(Form6->Button1);
    // An empty list is saved as an empty file, not as a missing one.
    ASSERT_TRUE(TestDir::Exists("adressbuch"));
    EXPECT_EQ(TestDir::Read("adressbuch"), "");
}

TEST_F(AddressBookDialogTest, AddJoinsNumberBlankAndDescriptionAndEmptiesTheFields) {
    StartProgram(SendNowConfig, std::nullopt);
    Form1->MenuItem2->trigger();
    Add(QStringLiteral("123"), QStringLiteral("Anna"));
    EXPECT_EQ(Lines(Form6->ListBox1), std::vector<std::string>{"123 Anna"});
    EXPECT_TRUE(Form6->Edit1->text().isEmpty());
    EXPECT_TRUE(Form6->Edit2->text().isEmpty());
    // Two empty fields still make an entry, the joining blank alone, and a second one like it is
    // kept as well.
    Add(QString(), QString());
    Add(QString(), QString());
    // The number field drops the blank and the letters, so "12 ab3" ends up as 123. The ü is held
    // in the list as the single byte 81.
    Add(QStringLiteral("12 ab3"), QString::fromUtf8("Müller"));
    Add(QStringLiteral("123"), QStringLiteral("Anna"));
    EXPECT_EQ(Lines(Form6->ListBox1),
              (std::vector<std::string>{"123 Anna", " ", " ", "123 M\x81ller", "123 Anna"}));
    // Five entries have been added, yet neither the file nor the main list knows of them before a
    // save.
    EXPECT_FALSE(TestDir::Exists("adressbuch"));
    EXPECT_EQ(Form1->ListBox1->Count(), 0);
}

TEST_F(AddressBookDialogTest, AnEntryIsCutAt255Bytes) {
    StartProgram(SendNowConfig, std::nullopt);
    Type(Form6->Edit1, QString(200, QLatin1Char('1')));
    Type(Form6->Edit2, QString(200, QLatin1Char('d')));
    Click(Form6->BitBtn1);
    // 200 digits and the blank leave 255 - 201 = 54 bytes for the description; its other 146 are
    // cut off.
    EXPECT_EQ(Lines(Form6->ListBox1),
              std::vector<std::string>{std::string(200, '1') + " " + std::string(54, 'd')});
}

TEST_F(AddressBookDialogTest, DeleteRemovesTheSelectedEntryOnly) {
    StartProgram(SendNowConfig, TwoEntries);
    // No row is selected yet, so this click must leave both entries in place.
    Click(Form6->BitBtn2);
    EXPECT_EQ(Form6->ListBox1->Count(), 2);
    SelectEntry(Form6->ListBox1, 0);
    Click(Form6->BitBtn2);
    EXPECT_EQ(Lines(Form6->ListBox1), std::vector<std::string>{"0173888 Bernd"});
    EXPECT_EQ(TestDir::Read("adressbuch"), TwoEntries);
    EXPECT_EQ(Form1->ListBox1->Count(), 2);
}

TEST_F(AddressBookDialogTest, OnlySavedEntriesReachTheMainWindowAndItsJobs) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem2->trigger();
    Add(QStringLiteral("0179111"), QStringLiteral("Neu"));
    Click(Form6->Button2);
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_EQ(Form1->ListBox1->Count(), 2);

    Form1->MenuItem2->trigger();
    // Closing without a save kept the new entry in the dialog: 3 rows here against 2 in the main
    // window.
    EXPECT_EQ(Form6->ListBox1->Count(), 3);
    Click(Form6->Button1);
    EXPECT_EQ(TestDir::Read("adressbuch"), TwoEntries + "0179111 Neu\r\n");
    Click(Form6->Button2);
    // The main list has taken over the saved book. The test stops here if it has not, because row
    // 2 is chosen next.
    ASSERT_EQ(Form1->ListBox1->Count(), 3);

    DoubleClickEntry(Form1->ListBox1, 2);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    ASSERT_EQ(Jobs().size(), 1u);
    // The job carries just the number, without the name. The line ends around it make the match
    // cover the whole line, so a longer number would not pass.
    EXPECT_NE(TestDir::Read("spool/" + Jobs()[0]).find("\r\nEMPFAENGER = 0179111\r\n"),
              std::string::npos);
}

TEST_F(AddressBookDialogTest, ReloadingTheMainListKeepsTheChosenRecipient) {
    StartProgram(SendNowConfig, TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 1);
    // Deletes the very entry that was chosen as recipient. It leaves the main list, but the choice
    // stays in ListBox2 and in Recipient.
    SelectEntry(Form6->ListBox1, 1);
    Click(Form6->BitBtn2);
    Click(Form6->Button1);
    Click(Form6->Button2);
    EXPECT_EQ(Lines(Form1->ListBox1), std::vector<std::string>{"0172999 Anna Berg"});
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0173888 Bernd"});
    EXPECT_EQ(Recipient, ShortString("0173888 Bernd"));
}

TEST_F(AddressBookDialogTest, CloseWithoutAFileKeepsTheMainList) {
    StartProgram(SendNowConfig, TwoEntries);
    // The file disappears behind the program's back; closing must not take that for an empty book
    // and clear the main list.
    fs::remove("adressbuch");
    Click(Form6->Button2);
    EXPECT_EQ(Form1->ListBox1->Count(), 2);
}

TEST_F(AddressBookDialogTest, HandEditedFilesReadAsTheLineRulesSay) {
    const struct {
        const char *name;
        std::string file;
        std::vector<std::string> entries;
    } cases[] = {
        {"LF only", "0171 A\n0172 B\n", {"0171 A", "0172 B"}},
        {"no final line end", "0171 A\r\n0172 B", {"0171 A", "0172 B"}},
        {"trailing Ctrl-Z", "0171 A\r\n0172 B\r\n\x1A", {"0171 A", "0172 B", ""}},
    };
    // The Ctrl-Z case gives a third, empty entry: the mark ends an entry even when nothing stands
    // before it, while a final line end adds none.
    for (const auto &c : cases) {
        StartProgram(SendNowConfig, c.file);
        EXPECT_EQ(Lines(Form1->ListBox1), c.entries) << c.name;
        EXPECT_EQ(Lines(Form6->ListBox1), c.entries) << c.name;
        // Ends this run of the program so that the next case starts afresh. The test framework
        // calls TearDown once more after the last case, so it has to bear being called twice.
        TearDown();
    }
}

TEST_F(AddressBookDialogTest, AFailedSaveKeepsTheFileAndTheListAndSaysSo) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem2->trigger();
    Add(QStringLiteral("0179111"), QStringLiteral("Neu"));
    {
        // The limit of 10 bytes is less than the book needs and holds for this block alone, so the
        // save further down can go through.
        FileSizeLimit limit(10);
        Click(Form6->Button1);
    }
    const QString failed = QString::fromUtf8("Adressbuch nicht gespeichert: Datenträger voll");
    // The old file must still be whole after a write that broke off partway.
    EXPECT_EQ(TestDir::Read("adressbuch"), TwoEntries);
    EXPECT_EQ(Form6->ListBox1->Count(), 3);
    EXPECT_EQ(Status(), failed);
    EXPECT_TRUE(Form6->isVisible());
    // The dialog covers the status line, so its title says it too, until the
    // next action there.
    EXPECT_EQ(Form6->windowTitle(), QString::fromUtf8("Adressbuch – ") + failed);
    // The directory holds just its usual names: the failed save leaves no partly written file
    // behind.
    EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{"adressbuch", "config", "spool"}));

    // The added entry was kept in the dialog, so the same click again saves it without any
    // retyping.
    Click(Form6->Button1);
    EXPECT_EQ(Form6->windowTitle(), QStringLiteral("Adressbuch"));
    EXPECT_EQ(TestDir::Read("adressbuch"), TwoEntries + "0179111 Neu\r\n");
}

TEST_F(AddressBookDialogTest, AReadOnlyAddressBookIsNeverReplacedAndTheDialogSaysWhy) {
    // A read-only file reads as absent, so both lists start empty.
    const std::string three = TwoEntries + "0174777 Cara\r\n";
    // Written here and not through StartProgram, because it has to be read-only before the program
    // looks at it.
    TestDir::Write("adressbuch", three);
    ::chmod("adressbuch", 0444);
    StartProgram(SendNowConfig, std::nullopt);
    EXPECT_EQ(Form1->ListBox1->Count(), 0);
    Form1->MenuItem2->trigger();
    Add(QStringLiteral("0179111"), QStringLiteral("Neu"));
    // Captured around the click alone, so the text compared below is exactly what this save
    // reported.
    testing::internal::CaptureStderr();
    Click(Form6->Button1);
    const std::string journal = testing::internal::GetCapturedStderr();

    const QString failed = QString::fromUtf8("Adressbuch nicht gespeichert: schreibgeschützt");
    EXPECT_EQ(TestDir::Read("adressbuch"), three);
    EXPECT_EQ(Status(), failed);
    EXPECT_EQ(Form6->windowTitle(), QString::fromUtf8("Adressbuch – ") + failed);
    EXPECT_TRUE(Form6->isVisible());
    // The one entry added is still there, although it could not be saved.
    EXPECT_EQ(Form6->ListBox1->Count(), 1);
    EXPECT_EQ(journal, "quirlpost: Adressbuch nicht gespeichert: schreibgeschützt (" + dir.Path() +
                           "/adressbuch: not writable or not readable)\n");

    // Any next action there gives the dialog its own title back.
    Click(Form6->BitBtn2);
    EXPECT_EQ(Form6->windowTitle(), QStringLiteral("Adressbuch"));
}

TEST_F(AddressBookDialogTest, SavingKeepsWhatOthersChangedInTheFileSinceTheDialogReadIt) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem2->trigger();
    // Another instance, an editor or a sync tool: one entry added, one deleted.
    TestDir::Write("adressbuch", "0173888 Bernd\r\n0172 FromA\r\n");
    Add(QStringLiteral("0173"), QStringLiteral("FromB"));
    SelectEntry(Form6->ListBox1, 1);
    Click(Form6->BitBtn2);
    Click(Form6->Button1);

    // The dialog had read Anna and Bernd. Anna is gone from the file and Bernd was deleted in the
    // dialog, so both stay away; "FromA" from the file and "FromB" from the dialog are both kept,
    // the file's entry first.
    const std::vector<std::string> merged{"0172 FromA", "0173 FromB"};
    EXPECT_EQ(TestDir::Read("adressbuch"), "0172 FromA\r\n0173 FromB\r\n");
    EXPECT_EQ(Lines(Form6->ListBox1), merged);
    EXPECT_EQ(Status(), QStringLiteral("Adressbuch gespeichert und abgeglichen"));

    // The next save starts from what was saved: nothing comes back.
    Add(QStringLiteral("0174"), QStringLiteral("Cara"));
    Click(Form6->Button1);
    EXPECT_EQ(TestDir::Read("adressbuch"), "0172 FromA\r\n0173 FromB\r\n0174 Cara\r\n");
}

// A file unchanged since the start, read once and shared by both lists:
// saving writes exactly the dialog's entries, duplicates included.
TEST_F(AddressBookDialogTest, ASettledFileUnchangedSinceTheStartGetsExactlyTheDialogsEntries) {
    const struct {
        std::string file;
        int deleted;
        std::string saved;
    } cases[] = {
        {"0172999 Anna Berg\r\n0173888 Bernd\r\n0174777 Clara\r\n", 0,
         "0173888 Bernd\r\n0174777 Clara\r\n0175 Dora\r\n"},
        {"0171 A\r\n0172 B\r\n0171 A\r\n", 0, "0172 B\r\n0171 A\r\n0175 Dora\r\n"},
        {"0171 A\r\n0172 B\r\n0171 A\r\n", 2, "0171 A\r\n0172 B\r\n0175 Dora\r\n"},
    };
    // With A, B, A, deleting row 0 leaves B, A and deleting row 2 leaves A, B. The position
    // decides which of two equal entries goes, not the text.
    for (const auto &c : cases) {
        TestDir::Write("adressbuch", c.file);
        // An hour back, the time of change is old enough to tell a later change from none.
        ASSERT_TRUE(TestDir::DateBack("adressbuch", 3600));
        StartProgram(SendNowConfig, std::nullopt);
        const auto names = TestDir::Entries();
        Form1->MenuItem2->trigger();
        SelectEntry(Form6->ListBox1, c.deleted);
        Click(Form6->BitBtn2);
        Add(QStringLiteral("0175"), QStringLiteral("Dora"));
        Click(Form6->Button1);
        EXPECT_EQ(TestDir::Read("adressbuch"), c.saved) << c.file;
        // The file the save replaced is gone by the time the click returns.
        EXPECT_EQ(TestDir::Entries(), names) << c.file;
        // The plain message, without "und abgeglichen": nobody else changed the file, so there was
        // nothing to merge.
        EXPECT_EQ(Status(), QStringLiteral("Adressbuch gespeichert")) << c.file;
        std::string shown;
        for (const std::string &line : Lines(Form6->ListBox1))
            shown += line + "\r\n";
        EXPECT_EQ(shown, c.saved) << c.file;
        TearDown();
    }
}

// Right after a save the file's time of change cannot yet tell a change
// made within the same tick: Schließen shows what the file holds, whether
// another program changed it in that tick or not, and the main list's
// type-ahead finds entries on both sides of one deleted in the dialog.
TEST_F(AddressBookDialogTest, SchliessenRightAfterSpeichernShowsWhatTheFileHolds) {
    const std::string book = "0171 Anna\r\n0172 Bernd\r\n0173 Cara\r\n0174 Dora\r\n";
    const struct {
        const char *name;
        std::string change;
        std::vector<std::string> shown;
    } cases[] = {
        {"unchanged", "", {"0171 Anna", "0173 Cara", "0174 Dora", "0179 Neu"}},
        {"changed within the tick", "5", {"5171 Anna", "0173 Cara", "0174 Dora", "0179 Neu"}},
    };
    for (const auto &c : cases) {
        TestDir::Write("adressbuch", book);
        ASSERT_TRUE(TestDir::DateBack("adressbuch", 3600));
        StartProgram(SendNowConfig, std::nullopt);
        Form1->MenuItem2->trigger();
        SelectEntry(Form6->ListBox1, 1);
        Click(Form6->BitBtn2);
        Add(QStringLiteral("0179"), QStringLiteral("Neu"));
        Click(Form6->Button1);
        ASSERT_EQ(Status(), QStringLiteral("Adressbuch gespeichert")) << c.name;
        if (!c.change.empty()) {
            // Overwrites the first byte, turning "0171 Anna" into "5171 Anna". The length stays
            // the same and so does the time, so neither gives the change away.
            ASSERT_TRUE(TestDir::ChangeWithinTheSameTick("adressbuch", 0, c.change)) << c.name;
        }
        Click(Form6->Button2);
        EXPECT_EQ(Lines(Form1->ListBox1), c.shown) << c.name;

        // With Bernd deleted the rows are Anna 0, Cara 1, Dora 2 and Neu 3. The last search goes
        // back from row 3 to row 1, so it has to find entries above the current one too.
        for (const auto &[typed, row] : {std::pair{"0174", 2}, std::pair{"0179", 3}, std::pair{"0173", 1}}) {
            Form1->ListBox1->setFocus();
            // Keys typed within the input interval are added to the search under way; without the
            // pause "0174" and "0179" would be looked up as one text.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(Form1->ListBox1, QString::fromLatin1(typed));
            EXPECT_EQ(Form1->ListBox1->SelectedIndex(), row) << c.name << ", typed " << typed;
        }
        TearDown();
    }
}

TEST_F(AddressBookDialogTest, AddingPastTheEntryBoundIsRefusedAndTheFieldsStay) {
    // Entries of one digit reach the bound on their number with three bytes apiece.
    std::string full;
    for (std::size_t i = 0; i < MaxAddressBookEntries; ++i)
        full += "1\r\n";
    StartProgram(SendNowConfig, full);
    Form1->MenuItem2->trigger();
    ASSERT_EQ(Form6->ListBox1->Count(), static_cast<int>(MaxAddressBookEntries));
    Type(Form6->Edit1, QStringLiteral("0179"));
    Type(Form6->Edit2, QStringLiteral("Neu"));
    Click(Form6->BitBtn1);
    const QString refused = QStringLiteral("Adressbuch voll: kein Eintrag mehr");
    EXPECT_EQ(Status(), refused);
    EXPECT_EQ(Form6->windowTitle(), QString::fromUtf8("Adressbuch – ") + refused);
    EXPECT_EQ(Form6->ListBox1->Count(), static_cast<int>(MaxAddressBookEntries));
    // A refused entry stays in the fields, and the second click on BitBtn1 below relies on that:
    // nothing is typed again.
    EXPECT_EQ(Form6->Edit1->text(), QStringLiteral("0179"));
    EXPECT_EQ(Form6->Edit2->text(), QStringLiteral("Neu"));

    // One entry fewer makes room for it, and the saved book loads again.
    SelectEntry(Form6->ListBox1, 0);
    Click(Form6->BitBtn2);
    Click(Form6->BitBtn1);
    Click(Form6->Button1);
    Click(Form6->Button2);
    // One deleted and one added bring the count back to the bound, which is still allowed. The new
    // entry stands in the last row.
    EXPECT_EQ(Form1->ListBox1->Count(), static_cast<int>(MaxAddressBookEntries));
    EXPECT_EQ(Form1->ListBox1->Line(static_cast<int>(MaxAddressBookEntries) - 1), ShortString("0179 Neu"));
}

// Entries the user did not touch go back into the file exactly as they stood
// there: a line past 255 bytes, an entry that a Ctrl-Z splits in two, other
// line ends, and a last line without one, which gains CR LF. The list shows
// them as the line rules read them; the file keeps them whole. The same for
// what another program wrote after the dialog read the file.
TEST_F(AddressBookDialogTest, EntriesNobodyTouchedGoBackIntoTheFileByteForByte) {
    // 305 bytes in all, 50 more than an entry in the list can hold.
    const std::string longLine = "0171 " + std::string(300, 'L');
    const std::string hugeLine = "0179 " + std::string(39 << 20, 'H');
    const struct {
        const char *name;
        std::string file;
        std::string changedElsewhere; // written after the dialog read the file
        int deleted;                  // the entry deleted in the dialog, or -1
        std::string saved;
    } cases[] = {
        {"line past 255 bytes", "0170 A\r\n" + longLine + "\r\n0172 B\r\n", "", -1,
         "0170 A\r\n" + longLine + "\r\n0172 B\r\n0175 Dora\r\n"},
        {"Ctrl-Z inside an entry", "0171 An\x1Ana\r\n0172 B\r\n", "", -1, "0171 An\x1Ana\r\n0172 B\r\n0175 Dora\r\n"},
        {"LF and lone CR", "0171 A\n0172 B\r0173 C\r\n", "", -1, "0171 A\n0172 B\r0173 C\r\n0175 Dora\r\n"},
        {"no final line end", "0171 A\r\n0172 B", "", -1, "0171 A\r\n0172 B\r\n0175 Dora\r\n"},
        {"deleted between a lone CR and an empty entry", "0171 A\r0172 B\n\n0173 C\r\n", "", 1,
         "0171 A\r\n\n0173 C\r\n0175 Dora\r\n"},
        {"an entry beside a long one deleted", "0170 A\r\n" + longLine + "\n0172 B\r\n", "", 0,
         longLine + "\n0172 B\r\n0175 Dora\r\n"},
        {"a 39 MiB line", hugeLine, "", -1, hugeLine + "\r\n0175 Dora\r\n"},
        {"a long line written elsewhere", "0170 A\r\n", "0170 A\r\n" + longLine + "\n", -1,
         "0170 A\r\n" + longLine + "\n0175 Dora\r\n"},
    };
    // In the lone CR case, deleting "0172 B" moves "0171 A" and its CR next to the LF of the empty
    // entry. Joined as they stand, the two would read as one CR LF and the empty entry would
    // vanish, so "0171 A" is written with a full CR LF before that LF.
    for (const auto &c : cases) {
        TestDir::Write("adressbuch", c.file);
        ASSERT_TRUE(TestDir::DateBack("adressbuch", 3600));
        StartProgram(SendNowConfig, std::nullopt);
        Form1->MenuItem2->trigger();
        // Written after the start and before the save, so these bytes reach the file through the
        // merge and not from the dialog's list.
        if (!c.changedElsewhere.empty())
            TestDir::Write("adressbuch", c.changedElsewhere);
        if (c.deleted >= 0) {
            SelectEntry(Form6->ListBox1, c.deleted);
            Click(Form6->BitBtn2);
        }
        Add(QStringLiteral("0175"), QStringLiteral("Dora"));
        Click(Form6->Button1);
        const std::string saved = TestDir::Read("adressbuch");
        EXPECT_EQ(saved.size(), c.saved.size()) << c.name;
        // Compared as a bool on purpose of size: EXPECT_EQ would print both texts on failure, and
        // one of them is 39 MiB long.
        EXPECT_TRUE(saved == c.saved) << c.name;
        // Just the beginning is compared, because the case changed elsewhere may add that the book
        // was merged.
        EXPECT_TRUE(Status().startsWith(QStringLiteral("Adressbuch gespeichert"))) << c.name << ": " << Status().toStdString();
        TearDown();
    }
    // What the list shows of them is what the line rules read.
    TestDir::Write("adressbuch", "0171 An\x1Ana\r\n" + longLine + "\r\n");
    StartProgram(SendNowConfig, std::nullopt);
    // The Ctrl-Z splits "0171 An" from "na", and the long line is cut to its first 255 bytes:
    // "0171 " and 250 of the 300 letters.
    EXPECT_EQ(Lines(Form6->ListBox1), (std::vector<std::string>{"0171 An", "na", longLine.substr(0, 255)}));
}
