// Delivery reports, as the network sends them to the phone and the real SMSD
// keeps them in its inbox: the real gateway pairs each with the message it
// answers (same recipient, same message reference, the time the service
// centre took it) and ends the job's fate as delivered, not delivered, or,
// without a report in time, unknown.

#include "FakeModem.h"
#include "GatewayFixture.h"

#include "job/JobStatus.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

class Delivery : public GatewayFixture {
protected:
    void SetUp() override {
        GatewayFixture::SetUp();
        if (IsSkipped())
            return;
        smsd_ = std::make_unique<GammuSmsd>(dir_.Path() + "/reporting-smsd", GammuSmsd::KeepsSentMessagesAndReports);
    }

    // When SMSD moved the job's message into its sent folder.
    std::time_t SentAt(const std::string &job) const {
        struct stat info {};
        stat((smsd_->Sent() + "/" + Record(job)->smsdId).c_str(), &info);
        return info.st_ctime;
    }
};

} // namespace

TEST_F(Delivery, AReportIsPairedWithTheMessageItAnswersAmongTwoOfTheSameReference) {
    ASSERT_TRUE(smsd_->Start());
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args(), log);
    // The dummy phone gives every message the reference 255: two messages to
    // one recipient, sent seconds apart, differ only in their time.
    const std::string first = WriteDesktopJob("Erste", "01712345678 Anna", "SMS.LOG");
    ASSERT_TRUE(WaitUntil(30, [&] { return Says(first, JobState::Sent); })) << TestDir::Read(log);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string second = WriteDesktopJob("Zweite", "01712345678 Anna", "SMS.LOG");
    ASSERT_TRUE(WaitUntil(30, [&] { return Says(second, JobState::Sent); })) << TestDir::Read(log);
    EXPECT_TRUE(Record(first)->reportAwaited);
    EXPECT_EQ(Record(first)->references, "255");

    // The network names the recipient internationally.
    smsd_->ReceiveReport("+491712345678", 255, SentAt(second), "Delivered");
    ASSERT_TRUE(WaitUntil(30, [&] { return Says(second, JobState::Delivered); })) << TestDir::Read(log);
    EXPECT_TRUE(Says(first, JobState::Sent)) << "still waiting for its own report";
    // While a message waits for its report, one on a message this gateway
    // never sent is said, and pairs with nothing.
    smsd_->ReceiveReport("+491709999999", 255, SentAt(first), "Delivered");
    ASSERT_TRUE(WaitUntil(30, [&] {
        return CountLines(TestDir::Read(log), "passt zu keiner gesendeten Nachricht") == 1;
    })) << TestDir::Read(log);

    smsd_->ReceiveReport("+491712345678", 255, SentAt(first), "Failed");
    ASSERT_TRUE(WaitUntil(30, [&] { return Says(first, JobState::NotDelivered); })) << TestDir::Read(log);
    EXPECT_EQ(Record(first)->reason, "vom Netz als nicht zustellbar gemeldet");

    // The LOG-DATEI line is written beside the record, not before it: on a
    // busy machine it may follow a moment later.
    const std::string failed = first + " an 01712345678 nicht zugestellt: vom Netz als nicht zustellbar gemeldet";
    std::string lines;
    WaitUntil(30, [&] {
        lines = TestDir::Read(JobLog("SMS.LOG"));
        return CountLines(lines, failed) > 0;
    });
    EXPECT_EQ(CountLines(lines, second + " an 01712345678 zugestellt\r"), 1u) << lines;
    EXPECT_EQ(CountLines(lines, failed), 1u) << lines;
}

TEST_F(Delivery, WithoutAReportInTimeTheDeliveryIsUnknown) {
    ASSERT_TRUE(smsd_->Start());
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--report-wait", "3"}), log);
    const std::string job = WriteDesktopJob("Ohne Bericht", "01712345678 Anna", "SMS.LOG");
    ASSERT_TRUE(WaitUntil(40, [&] { return Says(job, JobState::Unknown); })) << TestDir::Read(log);
    EXPECT_EQ(CountLines(TestDir::Read(JobLog("SMS.LOG")), job + " an 01712345678 Zustellung unbekannt"), 1u);
}

TEST_F(Delivery, ReportsFromAModemEndTheFateAsTheNetworkSaid) {
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "delivered");
        const std::string run = dir_.Path() + (failed ? "/failed" : "/delivered");
        FakeModem::Options options;
        options.reportAfter = 1;
        options.reportFailed = failed;
        FakeModem modem(run + "-modem", run + "-modem.log", options);
        ASSERT_TRUE(modem.Up());
        smsd_ = std::make_unique<GammuSmsd>(run + "-smsd", modem);
        ASSERT_TRUE(smsd_->Start());
        GatewayProcess gateway(Args(), run + "-gateway.log");
        const std::string job = WriteDesktopJob("Mit Bericht", "0171111 Anna", "SMS.LOG");
        const JobState expected = failed ? JobState::NotDelivered : JobState::Delivered;
        ASSERT_TRUE(WaitUntil(60, [&] { return Says(job, expected); })) << TestDir::Read(run + "-gateway.log");
        EXPECT_EQ(Record(job)->references, std::to_string(modem.ReferenceTo("0171111")));
    }
}
