// The real gammu-smsd on a modem through Gammu's AT driver: what SMSD's files
// service makes of a message the modem acknowledges, of one it refuses with a
// +CMS ERROR, and of the status report that follows a sent message.

#include "FakeModem.h"
#include "GammuSmsd.h"

#include "support/TestDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr const char *RefusedNumber = "0170999";

// "Text00" of a status report in Gammu's smsbackup format: the report's
// verdict in UTF-16 as hex digits.
constexpr const char *DeliveredText = "00440065006C006900760065007200650064"; // "Delivered"
constexpr const char *FailedText = "004600610069006C00650064";               // "Failed"

// The value of the first line "`key` = ..." in `file` (Gammu ends the lines
// of an inbox file with CR LF).
std::string FirstValue(const std::string &file, const std::string &key) {
    std::istringstream lines(TestDir::Read(file));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(key + " = ", 0) == 0)
            return line.substr(key.size() + 3);
    }
    return std::string();
}

class FakeModemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GammuSmsd::Installed())
            GTEST_SKIP() << "gammu-smsd is not installed (bash scripts/setup gammu gammu-smsd)";
    }

    // The modem and an SMSD on it, in this test's directory; SMSD not started.
    void Open(const FakeModem::Options &options) {
        modem_ = std::make_unique<FakeModem>(dir_.Path() + "/modem", dir_.Path() + "/modem.log", options);
        ASSERT_TRUE(modem_->Up());
        smsd_ = std::make_unique<GammuSmsd>(dir_.Path() + "/smsd", *modem_);
    }

    TestDir dir_;
    std::unique_ptr<FakeModem> modem_;
    std::unique_ptr<GammuSmsd> smsd_;
};

TEST_F(FakeModemTest, ASentMessageCarriesTheReferenceTheModemGaveIt) {
    Open({});
    const std::string first = smsd_->Inject("0171111", "Erste");
    const std::string second = smsd_->Inject("+49172222", "Zweite");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_TRUE(smsd_->Start());
    ASSERT_TRUE(smsd_->WaitForSent(2, 60)) << smsd_->LogText();

    // SMSD writes the reference into the first "MessageReference" line (the
    // copy of the message behind it that 1.42 appends keeps the old 0).
    const int firstReference = modem_->ReferenceTo("0171111");
    const int secondReference = modem_->ReferenceTo("+49172222");
    EXPECT_EQ((std::set<int>{1, 2}), (std::set<int>{firstReference, secondReference}));
    EXPECT_EQ(std::to_string(firstReference), FirstValue(smsd_->Sent() + "/" + first, "MessageReference"));
    EXPECT_EQ(std::to_string(secondReference), FirstValue(smsd_->Sent() + "/" + second, "MessageReference"));
    EXPECT_TRUE(TestDir::Entries(smsd_->Error()).empty());
}

TEST_F(FakeModemTest, AMessageTheModemRefusesStaysQueuedAndIsTriedAgainWithTheReasonInTheLog) {
    Open({RefusedNumber, 38});
    const std::string refused = smsd_->Inject(RefusedNumber, "Geht nicht");
    ASSERT_FALSE(refused.empty());
    ASSERT_TRUE(smsd_->Start());
    ASSERT_TRUE(WaitUntil(60, [this] { return modem_->MessagesTo(RefusedNumber) >= 3; })) << smsd_->LogText();

    // Gammu 1.42's files service counts no retries (it starts the count anew
    // each time it picks the message from the queue), so the message is never
    // given up and never reaches the error folder.
    const std::string log = smsd_->LogText();
    EXPECT_NE(std::string::npos, log.find("SMS sent on device: \"" + modem_->Link() + "\" status=38, reference=-1"))
        << log;
    EXPECT_NE(std::string::npos, log.find("Error getting send status of message: Unknown error. (UNKNOWN[27])"))
        << log;
    EXPECT_EQ(std::vector<std::string>{refused}, TestDir::Entries(smsd_->Outbox()));
    EXPECT_TRUE(TestDir::Entries(smsd_->Sent()).empty());
    EXPECT_TRUE(TestDir::Entries(smsd_->Error()).empty());
}

TEST_F(FakeModemTest, AMessageQueuedBehindARefusedOneIsNeverTried) {
    Open({RefusedNumber, 38});
    // The files service always takes the first queue file by name: the
    // refused message's name sorts first (same second, lower number, or an
    // earlier second).
    ASSERT_FALSE(smsd_->Inject(RefusedNumber, "Geht nicht").empty());
    const std::string behind = smsd_->Inject("0171234", "Wartet");
    ASSERT_FALSE(behind.empty());
    ASSERT_TRUE(smsd_->Start());
    ASSERT_TRUE(WaitUntil(60, [this] { return modem_->MessagesTo(RefusedNumber) >= 3; })) << smsd_->LogText();

    EXPECT_EQ(0, modem_->MessagesTo("0171234"));
    EXPECT_EQ(2u, TestDir::Entries(smsd_->Outbox()).size());
    EXPECT_TRUE(TestDir::Entries(smsd_->Sent()).empty());
}

struct ReportCase {
    bool failed;
    const char *text; // Text00 of the report
};

void PrintTo(const ReportCase &c, std::ostream *out) { *out << (c.failed ? "failed" : "delivered"); }

class FakeModemReportTest : public FakeModemTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(FakeModemReportTest, TheStatusReportOnASentMessageIsKeptInTheInbox) {
    FakeModem::Options options;
    options.reportAfter = 1;
    options.reportFailed = GetParam().failed;
    Open(options);
    ASSERT_FALSE(smsd_->Inject("0171111", "Mit Bericht").empty());
    ASSERT_TRUE(smsd_->Start());
    ASSERT_TRUE(WaitUntil(60, [this] { return !TestDir::Entries(smsd_->Inbox()).empty(); })) << smsd_->LogText();

    // IN<date>_<time>_<serial>_<recipient>_<part>.txt, named by the time the
    // service centre took the message.
    const std::vector<std::string> inbox = TestDir::Entries(smsd_->Inbox());
    ASSERT_EQ(1u, inbox.size());
    std::smatch name;
    ASSERT_TRUE(std::regex_match(inbox[0], name, std::regex(R"(IN(\d{8})_(\d{6})_00_0171111_00\.txt)"))) << inbox[0];

    const int reference = modem_->ReferenceTo("0171111");
    ASSERT_EQ(1, reference);
    const std::string submitted = modem_->ReportedSubmitTime(reference);
    ASSERT_FALSE(submitted.empty()) << modem_->Log();
    EXPECT_EQ(submitted, name[1].str() + "T" + name[2].str());

    const std::string file = smsd_->Inbox() + "/" + inbox[0];
    EXPECT_EQ("Status_Report", FirstValue(file, "PDU"));
    EXPECT_EQ("\"0171111\"", FirstValue(file, "Number"));
    EXPECT_EQ("1", FirstValue(file, "MessageReference"));
    EXPECT_EQ(GetParam().text, FirstValue(file, "Text00"));
    // The service centre's time as the modem gave it, with "Z" only when its
    // zone is UTC.
    EXPECT_EQ(0u, FirstValue(file, "DateTime").rfind(submitted, 0)) << TestDir::Read(file);
    EXPECT_NE(std::string::npos, smsd_->LogText().find("Delivery report " + inbox[0]));
}

INSTANTIATE_TEST_SUITE_P(Verdicts, FakeModemReportTest,
                         ::testing::Values(ReportCase{false, DeliveredText}, ReportCase{true, FailedText}),
                         [](const ::testing::TestParamInfo<ReportCase> &info) {
                             return std::string(info.param.failed ? "Failed" : "Delivered");
                         });

} // namespace
