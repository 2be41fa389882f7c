/*
 * Exercises the send-time dialog from composing a message to the finished job file. Compose fills
 * in the main window and presses send, which opens Form4; a test then chooses a time and either
 * confirms with BitBtn2, which writes the job, or goes back with BitBtn1. The dialog mirrors the
 * text, signature and recipient of the main window, which stays usable meanwhile, so many tests
 * change one window and check the other. The chosen time outlives a job, and what the status line
 * says about it depends on the real clock.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "store/ConfigStore.h"
#include "support/AppFixture.h"
#include "support/TimeZone.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Starts the program with a config that asks for the time, so that sending opens Form4 instead of
// writing the job at once.
class SendTimeDialogTest : public AppTest {
protected:
    void SetUp() override { StartProgram(AskTimeConfig, TwoEntries); }

    // Chooses the first entry, types the message and presses "Senden".
    static void Compose(const QString &text) {
        // Typing adds to the text already in Edit1, so this expects the field to be empty. After a
        // job has been written it is; after a refused one the caller clears it first. A double
        // click replaces an earlier recipient, so that needs no clearing.
        DoubleClickEntry(Form1->ListBox1, 0);
        Type(Form1->Edit1, text);
        Click(Form1->BitBtn1);
    }

    static QString Memo() { return Form4->Memo1->toPlainText(); }

    // The AB_UHRZEIT value of the only job in the spool directory.
    static std::string OnlyJobTime() {
        // Any number of jobs but one gives a text such as "<2 jobs>", which equals no time, so the
        // caller's comparison fails and names the count.
        const auto jobs = Jobs();
        if (jobs.size() != 1)
            return "<" + std::to_string(jobs.size()) + " jobs>";
        const std::string job = TestDir::Read("spool/" + jobs[0]);
        const std::string key = "AB_UHRZEIT = ";
        const std::size_t at = job.find(key);
        // AB_UHRZEIT is the last line of a job, so its value runs from behind the key to the
        // closing CR and LF, the 2 taken off here. A job for 18:00 gives "18:00", a job sent at
        // once an empty string.
        return job.substr(at + key.size(), job.size() - at - key.size() - 2);
    }

    // Chooses through the open list as a user does. Return in the list makes the box emit its
    // activated signals, which setCurrentIndex() on the box itself would not.
    static void PickItem(QComboBox *box, int index) {
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
};

} // namespace

TEST_F(SendTimeDialogTest, SendingOpensTheDialogWithTheMessageAndSofortChecked) {
    Compose(QStringLiteral("Hallo"));
    ASSERT_TRUE(Form4->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form4));
    EXPECT_TRUE(Form4->RadioButton1->isChecked());
    EXPECT_TRUE(Form4->ComboBox1->currentText().isEmpty());
    EXPECT_TRUE(Form4->ComboBox2->currentText().isEmpty());
    // The first line is the message with the signature as it will be sent, the second the
    // recipient with number and name.
    EXPECT_EQ(Memo(), QString::fromUtf8("Hallo -- Gruss\nAn: 0172999 Anna Berg"));
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(Form1->ListBox2->Count(), 1);
    EXPECT_EQ(Form4->ComboBox1->count(), 24);
    EXPECT_EQ(Form4->ComboBox1->itemText(23), QStringLiteral("23"));
    // The minutes go in steps of five, so index 1 is "05" and index 11 is "55".
    EXPECT_EQ(Form4->ComboBox2->count(), 12);
    EXPECT_EQ(Form4->ComboBox2->itemText(1), QStringLiteral("05"));
    EXPECT_EQ(Form4->ComboBox2->itemText(11), QStringLiteral("55"));
}

TEST_F(SendTimeDialogTest, GoWritesTheJobWithTheChosenTime) {
    const struct {
        const char *name;
        void (*choose)();
        const char *time;
    } cases[] = {
        {"Sofort", [] { Click(Form4->RadioButton1); }, ""},
        {"18:00", [] { Click(Form4->RadioButton2); }, "18:00"},
        {"picked from the lists",
         [] {
             // Index 7 is hour "07", and index 6 is minute 6 * 5 = "30".
             PickItem(Form4->ComboBox1, 7);
             PickItem(Form4->ComboBox2, 6);
         },
         "07:30"},
        {"typed",
         [] {
             Form4->ComboBox1->lineEdit()->clear();
             Form4->ComboBox2->lineEdit()->clear();
             // The case before left RadioButton3 checked. Going back to RadioButton1 first shows
             // that typing alone switches the choice over.
             Click(Form4->RadioButton1);
             // A single digit is accepted and padded in the job: "9" becomes "09".
             Type(Form4->ComboBox1->lineEdit(), QStringLiteral("9"));
             Type(Form4->ComboBox2->lineEdit(), QStringLiteral("45"));
         },
         "09:45"},
        {"typed at the edges of the day",
         [] {
             Form4->ComboBox1->lineEdit()->clear();
             Form4->ComboBox2->lineEdit()->clear();
             Type(Form4->ComboBox1->lineEdit(), QStringLiteral("23"));
             // 59 is not in the list of five-minute steps, but it may be typed.
             Type(Form4->ComboBox2->lineEdit(), QStringLiteral("59"));
         },
         "23:59"},
    };
    for (const auto &c : cases) {
        // OnlyJobTime needs exactly one job, so those of the earlier cases are removed.
        for (const std::string &job : Jobs())
            fs::remove("spool/" + job);
        Compose(QStringLiteral("Hallo"));
        c.choose();
        // True for the cases that use the hour and minute fields; "Sofort" and the fixed 18:00
        // have radio buttons of their own.
        const bool atHour = std::string(c.time) != "" && std::string(c.time) != "18:00";
        EXPECT_EQ(Form4->RadioButton3->isChecked(), atHour) << c.name;
        Click(Form4->BitBtn2);
        EXPECT_EQ(OnlyJobTime(), c.time) << c.name;
        // The shared ScheduleTime must agree with the file, and be empty for a job that goes at
        // once.
        EXPECT_EQ(ScheduleTime.bytes(), c.time) << c.name;
        EXPECT_FALSE(Form4->isVisible()) << c.name;
        EXPECT_TRUE(Memo().isEmpty()) << c.name;
        EXPECT_TRUE(Form1->Edit1->text().isEmpty()) << c.name;
        EXPECT_EQ(Form1->ListBox2->Count(), 0) << c.name;
        EXPECT_TRUE(Recipient.empty()) << c.name;
        EXPECT_EQ(Caption(), QStringLiteral("Quirlpost")) << c.name;
        EXPECT_EQ(Status(), QString::fromStdString("Sendeauftrag erstellt. (" + Jobs()[0] + ")"))
            << c.name;
    }
}

TEST_F(SendTimeDialogTest, GoTakesTheMainWindowsTextAsItIsNow) {
    Compose(QStringLiteral("Erst"));
    Form1->Edit1->clear();
    Type(Form1->Edit1, QStringLiteral("Jetzt"));
    Click(Form4->BitBtn2);
    ASSERT_EQ(Jobs().size(), 1u);
    // 13 characters of key, 5 of text, 9 of signature and the line end make 29, so the whole first
    // line is compared and no trace of "Erst" can remain.
    EXPECT_EQ(TestDir::Read("spool/" + Jobs()[0]).substr(0, 29),
              "NACHRICHT  = Jetzt -- Gruss\r\n");
}

TEST_F(SendTimeDialogTest, WhatTheDialogShowsIsWhatGoSendsTextAndRecipient) {
    Compose(QStringLiteral("Treffen um 9"));
    ASSERT_EQ(Memo(), QString::fromUtf8("Treffen um 9 -- Gruss\nAn: 0172999 Anna Berg"));
    // The dialog stays open while the user writes another message to another
    // recipient in the main window: it follows both.
    Form1->Edit1->clear();
    Type(Form1->Edit1, QStringLiteral("Ich liebe dich"));
    DoubleClickEntry(Form1->ListBox1, 1);
    EXPECT_EQ(Memo(), QString::fromUtf8("Ich liebe dich -- Gruss\nAn: 0173888 Bernd"));
    Click(Form4->BitBtn2);
    ASSERT_EQ(Jobs().size(), 1u);
    // The whole file is compared: both the text and the number must be the later ones, matching
    // what the dialog showed before it was confirmed.
    EXPECT_EQ(TestDir::Read("spool/" + Jobs()[0]), "NACHRICHT  = Ich liebe dich -- Gruss\r\n"
                                                   "ABSENDER   = 0171555\r\n"
                                                   "EMPFAENGER = 0173888\r\n"
                                                   "AB_UHRZEIT = \r\n");
}

TEST_F(SendTimeDialogTest, ZurueckWritesNothingAndKeepsTheMainWindow) {
    Compose(QStringLiteral("Hallo"));
    Click(Form4->BitBtn1);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0172999 Anna Berg"});
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost (05)"));
    // Sends again without new input. The dialog must show the message once, not added to what it
    // held before.
    Click(Form1->BitBtn1);
    EXPECT_EQ(Memo(), QString::fromUtf8("Hallo -- Gruss\nAn: 0172999 Anna Berg"));
}

TEST_F(SendTimeDialogTest, TwoSendsShowTheMessageOnceAndOneGoWritesOneJob) {
    Compose(QStringLiteral("Eins"));
    // A second send while the dialog is already open must neither append the message to the memo
    // again nor queue another job.
    Form1->MenuItem4->trigger();
    EXPECT_EQ(Memo(), QString::fromUtf8("Eins -- Gruss\nAn: 0172999 Anna Berg"));
    Click(Form4->BitBtn2);
    EXPECT_EQ(Jobs().size(), 1u);
    // The job used up the recipient, so a new text alone is refused and the dialog stays closed.
    Type(Form1->Edit1, QStringLiteral("Neu"));
    Click(Form1->BitBtn1);
    EXPECT_EQ(Status(), QString::fromUtf8("SMS Text oder Adressat fehlt."));
    EXPECT_FALSE(Form4->isVisible());
}

// A written job empties the memo and the main window but not the time, so the next message starts
// out with 20:00 chosen.
TEST_F(SendTimeDialogTest, TheTimeChoiceStaysForTheNextOpening) {
    Compose(QStringLiteral("Eins"));
    PickItem(Form4->ComboBox1, 20);
    PickItem(Form4->ComboBox2, 0);
    Click(Form4->BitBtn2);
    Compose(QStringLiteral("Zwei"));
    EXPECT_TRUE(Form4->RadioButton3->isChecked());
    EXPECT_EQ(Form4->ComboBox1->currentText(), QStringLiteral("20"));
    EXPECT_EQ(Form4->ComboBox2->currentText(), QStringLiteral("00"));
    EXPECT_EQ(Memo(), QString::fromUtf8("Zwei -- Gruss\nAn: 0172999 Anna Berg"));
}

TEST_F(SendTimeDialogTest, AJobAtOnceAfterATimedJobHasNoSendTime) {
    Compose(QStringLiteral("Eins"));
    Click(Form4->RadioButton2);
    Click(Form4->BitBtn2);
    ASSERT_EQ(OnlyJobTime(), "18:00");
    fs::remove("spool/" + Jobs()[0]);
    // Switches the running program to sending at once. The dialog still has 18:00 chosen from the
    // first job, and that choice must not end up in a job that bypasses it.
    TestDir::Write("config", SendNowConfig);
    ASSERT_TRUE(LoadConfig());
    Compose(QStringLiteral("Zwei"));
    EXPECT_EQ(OnlyJobTime(), "");
    EXPECT_FALSE(Form4->isVisible());
}

TEST_F(SendTimeDialogTest, AFailedGoKeepsTheDialogAndTheInputsForARetry) {
    Compose(QStringLiteral("Hallo"));
    Click(Form4->RadioButton2);
    // Taken away once the dialog is open, so the failure occurs on confirming and not earlier.
    fs::remove("spool");
    Click(Form4->BitBtn2);
    EXPECT_EQ(Status(), QString::fromUtf8("Sendeauftrag nicht erstellt: Verzeichnis fehlt"));
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(Memo(), QString::fromUtf8("Hallo -- Gruss\nAn: 0172999 Anna Berg"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg"));

    fs::create_directory("spool");
    // The retry repeats neither text nor time: both must have survived the failure, including the
    // choice of 18:00.
    Click(Form4->BitBtn2);
    EXPECT_EQ(OnlyJobTime(), "18:00");
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
}

// The main window can lose its inputs while the dialog is open, so text and recipient have to be
// checked again on confirming. A refusal leaves the dialog open, and it can be confirmed once both
// are back.
TEST_F(SendTimeDialogTest, GoAfterTheRecipientWasClearedWritesNothingAndKeepsTheDialog) {
    Compose(QStringLiteral("Hallo"));
    ASSERT_TRUE(Form4->isVisible());
    Form1->MenuItem5->trigger(); // Aktion > Löschen, while the dialog is open
    Click(Form4->BitBtn2);
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Status(), QString::fromUtf8("SMS Text oder Adressat fehlt."));
    EXPECT_TRUE(Form4->isVisible());
    // The dialog shows what the main window now holds: nothing to send.
    EXPECT_EQ(Memo(), QString::fromUtf8("\nAn: "));

    // A recipient alone is not enough either: the text went with "Löschen".
    DoubleClickEntry(Form1->ListBox1, 1);
    EXPECT_EQ(Memo(), QString::fromUtf8("\nAn: 0173888 Bernd"));
    Click(Form4->BitBtn2);
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Status(), QString::fromUtf8("SMS Text oder Adressat fehlt."));

    Type(Form1->Edit1, QStringLiteral("Neu"));
    // With the first character of a text the signature returns, and the recipient chosen meanwhile
    // is kept.
    EXPECT_EQ(Memo(), QString::fromUtf8("Neu -- Gruss\nAn: 0173888 Bernd"));
    Click(Form4->BitBtn2);
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(TestDir::Read("spool/" + Jobs()[0]), "NACHRICHT  = Neu -- Gruss\r\n"
                                                   "ABSENDER   = 0171555\r\n"
                                                   "EMPFAENGER = 0173888\r\n"
                                                   "AB_UHRZEIT = \r\n");
    EXPECT_FALSE(Form4->isVisible());
}

TEST_F(SendTimeDialogTest, AFailedGoIsShownInTheDialogsTitleUntilTheNextAction) {
    // The second line, the spool path, is empty and the last is N, so the dialog still opens and
    // the failure comes on confirming it.
    TestDir::Write("config", "0171555\r\n\r\n\r\n -- Gruss\r\nN\r\n");
    ASSERT_TRUE(LoadConfig());
    Compose(QStringLiteral("Hallo"));
    testing::internal::CaptureStderr();
    Click(Form4->BitBtn2);
    const std::string journal = testing::internal::GetCapturedStderr();
    const QString failed = QString::fromUtf8("Sendeauftrag nicht erstellt: SENDEN-Path fehlt");
    EXPECT_EQ(Status(), failed);
    EXPECT_EQ(Form4->windowTitle(), QString::fromUtf8("Sendebestätigung – ") + failed);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. What
    // follows the opening bracket is left open.
    EXPECT_EQ(journal.rfind("quirlpost: Sendeauftrag nicht erstellt: SENDEN-Path fehlt (", 0), 0u)
        << journal;
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString(""));

    // Going back drops the failure from the title, so the next opening does not begin with an old
    // message.
    Click(Form4->BitBtn1);
    EXPECT_EQ(Form4->windowTitle(), QString::fromUtf8("Sendebestätigung"));
}

TEST_F(SendTimeDialogTest, GoRefusesATimeThatIsNoneAndKeepsTheInputs) {
    const struct {
        // Covers empty fields, values past the end of the day or hour (24, 99, 60), text that is
        // no number, and "007", which would be in range as a number but has three digits.
        const char *hour;
        const char *minute;
    } cases[] = {{"", ""}, {"", "15"}, {"18", ""}, {"99", "00"}, {"24", "00"},
                 {"12", "60"}, {"x", "30"}, {"1.", "30"}, {"007", "00"}};
    for (const auto &c : cases) {
        const std::string name = std::string(c.hour) + ":" + c.minute;
        // A refused send keeps its text, so without this the second round would send "HalloHallo".
        Form1->Edit1->clear();
        Compose(QStringLiteral("Hallo"));
        Form4->ComboBox1->lineEdit()->clear();
        Form4->ComboBox2->lineEdit()->clear();
        Type(Form4->ComboBox1->lineEdit(), QString::fromLatin1(c.hour));
        Type(Form4->ComboBox2->lineEdit(), QString::fromLatin1(c.minute));
        // The empty case types nothing, and so cannot count on typing to select the hour and
        // minute choice. This click makes sure that the fields are what gets checked.
        Click(Form4->RadioButton3);
        Click(Form4->BitBtn2);
        const QString refused = QString::fromUtf8("Uhrzeit ungültig: Stunde 0–23, Minute 0–59");
        EXPECT_TRUE(Jobs().empty()) << name;
        EXPECT_EQ(Status(), refused) << name;
        EXPECT_EQ(Form4->windowTitle(), QString::fromUtf8("Sendebestätigung – ") + refused) << name;
        EXPECT_TRUE(Form4->isVisible()) << name;
        EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo")) << name;
        EXPECT_EQ(Form1->ListBox2->Count(), 1) << name;
        // Closes the dialog so that the next round opens it anew.
        Click(Form4->BitBtn1);
    }
}

namespace {

// What the status line says for a job written now for `hour`:`minute`: the
// time's next occurrence, where one passed by at most 15 minutes means now.
QString ExpectedDeparture(int hour, int minute) {
    // For 18:00: at 17:58 it lies ahead, so the answer is today. At 18:10 it passed 10 minutes
    // ago, which means at once. At 18:16 it lies before 18:01, the limit of 15 minutes back, so it
    // means tomorrow.
    const std::time_t now = std::time(nullptr);
    const std::time_t today = TodayAt(hour, minute);
    const QString clock = QString::asprintf("%02d:%02d", hour, minute);
    // Exactly 15 minutes ago still counts as now, since the comparison is strict.
    if (today < now - 15 * 60)
        return QStringLiteral("Versand morgen um ") + clock;
    return today <= now ? QStringLiteral("Versand sofort") : QStringLiteral("Versand heute um ") + clock;
}

} // namespace

TEST_F(SendTimeDialogTest, ChoosingATimeSaysInTheStatusLineWhenTheMessageWillGo) {
    Compose(QStringLiteral("Wann?"));
    Click(Form4->RadioButton2);
    EXPECT_EQ(Status(), ExpectedDeparture(18, 0));

    const std::time_t now = std::time(nullptr);
    // Only hour and minute reach the dialog, not the day. At 23:30, two hours ahead gives 01:30,
    // which has long passed today and so means tomorrow. One hour back lies beyond the 15 minutes
    // and, except just after midnight, means tomorrow as well.
    for (const int hoursAhead : {2, -1, 12}) {
        const std::time_t then = now + hoursAhead * 3600;
        std::tm local{};
        localtime_r(&then, &local);
        Form4->ComboBox1->lineEdit()->clear();
        Form4->ComboBox2->lineEdit()->clear();
        // Without leading zeros, as a user might type them: "9" and "5" must be announced as
        // 09:05.
        Type(Form4->ComboBox1->lineEdit(), QString::number(local.tm_hour));
        Type(Form4->ComboBox2->lineEdit(), QString::number(local.tm_min));
        EXPECT_EQ(Status(), ExpectedDeparture(local.tm_hour, local.tm_min)) << hoursAhead << " hours";
    }
    // A minute that is none says nothing rather than something wrong.
    Form4->ComboBox2->lineEdit()->clear();
    // The status line still holds the last departure; an impossible minute has to remove it.
    Type(Form4->ComboBox2->lineEdit(), QStringLiteral("75"));
    EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();

    Click(Form4->RadioButton1);
    EXPECT_EQ(Status(), QStringLiteral("Versand sofort"));

    // A time kept from the last job is said again when the dialog opens.
    Click(Form4->RadioButton2);
    Click(Form4->BitBtn2);
    ASSERT_EQ(OnlyJobTime(), "18:00");
    // No time is touched after this. The announcement must come from the opening of the dialog
    // alone.
    Compose(QStringLiteral("Noch einmal"));
    EXPECT_EQ(Status(), ExpectedDeparture(18, 0));
}

TEST_F(SendTimeDialogTest, ANewSignatureSavedWhileTheDialogIsOpenIsShownInIt) {
    Compose(QStringLiteral("Sig"));
    Form1->MenuItem9->trigger();
    Form5->Edit4->clear();
    Type(Form5->Edit4, QStringLiteral(" NEU"));
    Click(Form5->BitBtn2);
    // The memo has to follow the saved settings by itself, as nothing was typed in the main window
    // since.
    EXPECT_EQ(Memo(), QString::fromUtf8("Sig NEU\nAn: 0172999 Anna Berg"));
    Click(Form4->BitBtn2);
    ASSERT_EQ(Jobs().size(), 1u);
    // The first line takes 13 + 7 + 2 = 22 characters. The 23rd is the "A" of ABSENDER, which
    // shows that nothing of the old signature is left behind the new one.
    EXPECT_EQ(TestDir::Read("spool/" + Jobs()[0]).substr(0, 23), "NACHRICHT  = Sig NEU\r\nA");
}

TEST_F(SendTimeDialogTest, TheChosenTimeIsSaidAgainWhileTheDialogStaysOpenAndForgottenByZurueck) {
    Compose(QStringLiteral("Wann?"));
    Click(Form4->RadioButton2);
    const QString departure = ExpectedDeparture(18, 0);
    ASSERT_EQ(Status(), departure);
    // Typing in the main window empties the status line; the open dialog
    // says its time again a moment later.
    Type(Form1->Edit1, QStringLiteral("!"));
    ASSERT_TRUE(Status().isEmpty());
    // The expected text is worked out anew on each poll, because the time of day moves on during
    // the wait and may change the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == ExpectedDeparture(18, 0); }, 8000)) << Status().toStdString();
    // Another message stays.
    DoubleClickEntry(Form1->ListBox1, 1);
    // Long enough for the announcement to have come round again: it may fill an empty status line,
    // but must not replace a message about something else.
    QTest::qWait(6000);
    EXPECT_EQ(Status(), QString::fromUtf8("Empfänger: 0173888 Bernd"));
    Click(Form4->BitBtn1);
    EXPECT_EQ(Status(), QString::fromUtf8("Empfänger: 0173888 Bernd"));

    // Opened again with the time kept, and closed with Zurück: nothing goes
    // at that time now, and the status line says so no longer.
    Click(Form1->BitBtn1);
    ASSERT_EQ(Status(), ExpectedDeparture(18, 0));
    Click(Form4->BitBtn1);
    // Going back removes the dialog's own announcement, whereas the recipient message above was
    // left standing.
    EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
}

// Run by ctest on a clock of its own that starts at 17:58 and runs a minute a
// second (libfaketime); skipped elsewhere.
using SendTimeDialogClock = SendTimeDialogTest;

TEST_F(SendTimeDialogClock, TheDepartureSaidFollowsTheTimeOfDay) {
    if (!std::getenv("QUIRLPOST_FAKE_CLOCK"))
        GTEST_SKIP() << "runs on a clock of its own, under ctest";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The variable alone does not prove that the clock is faked, so the time itself is checked.
    // tm_year counts from 1900, so 127 is 2027, and the hour must be 17 for 18:00 still to lie
    // ahead.
    if (local.tm_year != 127 || local.tm_hour != 17)
        GTEST_SKIP() << "libfaketime is not in effect (bash scripts/setup)";
    Compose(QStringLiteral("Um sechs"));
    Click(Form4->RadioButton2);
    EXPECT_EQ(Status(), QStringLiteral("Versand heute um 18:00"));
    // 18:00 comes, and for a quarter of an hour a job for 18:00 goes at once;
    // then it is tomorrow's.
    EXPECT_TRUE(QTest::qWaitFor([] { return Status() == QStringLiteral("Versand sofort"); }, 12000))
        << Status().toStdString();
    // The quarter of an hour lasts about fifteen seconds on this clock, against two for the way to
    // 18:00, hence the longer limit.
    EXPECT_TRUE(QTest::qWaitFor([] { return Status() == QStringLiteral("Versand morgen um 18:00"); }, 25000))
        << Status().toStdString();
    Click(Form4->BitBtn2);
    // The job holds only the time of day. Although the status line now says tomorrow, the file
    // carries the same "18:00" as it would for today.
    EXPECT_EQ(OnlyJobTime(), "18:00") << Status().toStdString();
}
