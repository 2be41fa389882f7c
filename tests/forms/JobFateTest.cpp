// The main window follows the jobs it sent in this run: when the gateway
// records a job's fate in the spool's "status" folder, the status line tells
// it with the recipient's name; a failure stays until the user acts; with no
// records (a gateway that keeps none) nothing changes.

#include "forms/Unit1.h"
#include "job/JobStatus.h"
#include "platform/files/Random.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "state/SharedState.h"
#include "support/AppFixture.h"
#include "support/TimeZone.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace {

class JobFateTest : public AppTest {
protected:
    // Chooses entry `row` with a double-click, types `text` and clicks "Senden".
    std::string SendTo(int row, const QString &text) {
        DoubleClickEntry(Form1->ListBox1, row);
        Type(Form1->Edit1, text);
        Click(Form1->BitBtn1);
        EXPECT_EQ(Status().left(22), QStringLiteral("Sendeauftrag erstellt."));
        return JobFileName.bytes();
    }

    // Writes the job's record as the gateway does: whole, under its name.
    static void Record(const std::string &job, JobState state, std::time_t when, const std::string &reason = "",
                       bool reportAwaited = false) {
        std::filesystem::create_directories("spool/status");
        JobStatus status;
        status.job = job;
        status.state = state;
        status.when = when;
        status.reason = reason;
        status.reportAwaited = reportAwaited;
        TestDir::Write("spool/status/.neu", JobStatusBytes(status));
        std::rename("spool/status/.neu", ("spool/status/" + job).c_str());
    }

    // Waits for the status line to say `text`; the records are read every few seconds.
    static bool StatusBecomes(const QString &text) {
        return QTest::qWaitFor([&] { return Status() == text; }, 15000);
    }
};

} // namespace

TEST_F(JobFateTest, ASentMessageIsToldWithTheRecipientsNameAndTheTimeItWasSent) {
    StartProgram(SendNowConfig, TwoEntries);
    RandSeed(0);
    const std::string job = SendTo(0, QStringLiteral("Bis gleich"));
    Record(job, JobState::HandedOver, TodayAt(14, 1));
    Record(job, JobState::Sent, TodayAt(14, 2));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("SMS an Anna Berg gesendet (14:02)"))) << Status().toStdString();
    // Its fate is known: nothing is left to look at.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->Timer1->isActive(); }, 1000));
}

TEST_F(JobFateTest, AFailureStaysUntilTheUserActsAndLaterGoodNewsDoesNotCoverIt) {
    StartProgram(SendNowConfig, TwoEntries);
    RandSeed(0);
    const std::string first = SendTo(0, QStringLiteral("Erste"));
    const std::string second = SendTo(1, QStringLiteral("Zweite"));
    ASSERT_NE(first, second);
    Record(first, JobState::Failed, TodayAt(9, 30), "Error sending SMS: Netz nicht erreichbar");
    const QString failure = QString::fromUtf8("SMS an Anna Berg nicht gesendet: Error sending SMS: Netz nicht erreichbar");
    ASSERT_TRUE(StatusBecomes(failure)) << Status().toStdString();
    Record(second, JobState::Sent, TodayAt(9, 31));
    // Both fates are known once the follower stops; the failure still stands.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Form1->Timer1->isActive(); }, 15000));
    EXPECT_EQ(Status(), failure);
    // The user's next action puts its own outcome there.
    Form1->MenuItem5->trigger();
    EXPECT_EQ(Status(), QString::fromUtf8("Eingaben gelöscht"));
}

TEST_F(JobFateTest, TheReasonAndTheNameAreShownAsTheirCodePage850BytesSay) {
    StartProgram(SendNowConfig, "0172999 J\x94rg Ma\xe1\r\n");
    RandSeed(0);
    const std::string job = SendTo(0, QStringLiteral("Hallo"));
    Record(job, JobState::Failed, TodayAt(8, 0), "Nummer ung\x81ltig");
    EXPECT_TRUE(StatusBecomes(QString::fromUtf8("SMS an Jörg Maß nicht gesendet: Nummer ungültig"))) << Status().toStdString();
}

TEST_F(JobFateTest, WithoutStatusRecordsTheStatusLineStaysAsItWas) {
    StartProgram(SendNowConfig, TwoEntries);
    RandSeed(0);
    const std::string job = SendTo(1, QStringLiteral("Hallo"));
    const QString said = QString::fromStdString("Sendeauftrag erstellt. (" + job + ")");
    // Two looks at the records pass.
    QTest::qWait(11000);
    EXPECT_EQ(Status(), said);
    EXPECT_TRUE(Form1->Timer1->isActive()) << "the job is still followed";
}

TEST_F(JobFateTest, ADeliveryReportIsToldAfterTheSendingAndSoIsItsLackOrAFailedDelivery) {
    StartProgram(SendNowConfig, TwoEntries);
    RandSeed(0);
    const std::string anna = SendTo(0, QStringLiteral("Mit Bericht"));
    Record(anna, JobState::Sent, TodayAt(14, 2), "", true);
    ASSERT_TRUE(StatusBecomes(QStringLiteral("SMS an Anna Berg gesendet (14:02)"))) << Status().toStdString();
    EXPECT_TRUE(Form1->Timer1->isActive()) << "the report is still to come";
    Record(anna, JobState::Delivered, TodayAt(14, 5));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("SMS an Anna Berg zugestellt (14:05)"))) << Status().toStdString();

    const std::string bernd = SendTo(1, QStringLiteral("Ohne Bericht"));
    Record(bernd, JobState::Unknown, TodayAt(15, 0));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("SMS an Bernd: Zustellung unbekannt"))) << Status().toStdString();

    const std::string again = SendTo(1, QStringLiteral("Nochmal"));
    Record(again, JobState::NotDelivered, TodayAt(15, 10), "vom Netz als nicht zustellbar gemeldet");
    EXPECT_TRUE(StatusBecomes(QStringLiteral("SMS an Bernd nicht zugestellt: vom Netz als nicht zustellbar gemeldet")))
        << Status().toStdString();
}
