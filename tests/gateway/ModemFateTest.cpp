// Fates that Gammu's dummy phone cannot give, with the real gateway and a real
// SMSD on fake-modem.py through Gammu's AT driver: a send the modem refuses
// is recorded as failed with SMSD's words for it and taken out of SMSD's queue,
// where it would hold back every message behind it; a status report from the
// network ends a sent message's fate as delivered or not.

#include "FakeModem.h"
#include "GatewayFixture.h"

#include "gateway/SmsdFate.h"
#include "job/JobStatus.h"
#include "support/WaitUntil.h"

#include <memory>

namespace {

constexpr const char *RefusedNumber = "0170999";

class ModemFate : public GatewayFixture {
protected:
    // The modem and an SMSD on it take the place of the dummy phone's.
    void Open(const FakeModem::Options &options) {
        modem_ = std::make_unique<FakeModem>(dir_.Path() + "/modem", dir_.Path() + "/modem.log", options);
        ASSERT_TRUE(modem_->Up());
        smsd_ = std::make_unique<GammuSmsd>(dir_.Path() + "/modem-smsd", *modem_);
    }


    std::unique_ptr<FakeModem> modem_;
};

} // namespace

TEST_F(ModemFate, ARefusedSendIsRecordedAsFailedAndNoLongerHoldsBackTheMessagesBehindIt) {
    Open({RefusedNumber, 38});
    // SMSD takes its queue by name: the refused message's sorts first.
    const std::string refused = WriteDesktopJob("Geht nicht", std::string(RefusedNumber) + " Rolf", "SMS.LOG");
    const std::string behind = WriteDesktopJob("Geht", "0171234 Anna", "SMS.LOG");
    ASSERT_TRUE(smsd_->Start());
    const std::string log = dir_.Path() + "/gateway.log";
    {
        GatewayProcess gateway(Args(), log);
        ASSERT_TRUE(WaitUntil(90, [&] { return Says(refused, JobState::Failed) && Says(behind, JobState::Sent); }))
            << TestDir::Read(log) << smsd_->LogText().substr(0, 6000) << TestDir::Read(spool_ + "/status/" + refused);
    }
    // SMSD's own words, and the code the modem gave.
    const auto failed = Record(refused);
    EXPECT_NE(failed->reason.find("Error getting send status of message"), std::string::npos) << failed->reason;
    EXPECT_NE(failed->reason.find("Sendestatus 38"), std::string::npos) << failed->reason;
    // Out of the queue into SMSD's error folder, after as many tries as it gets.
    EXPECT_EQ(TestDir::Entries(smsd_->Error()), std::vector<std::string>{failed->smsdId});
    EXPECT_TRUE(TestDir::Entries(smsd_->Outbox()).empty());
    EXPECT_GE(modem_->MessagesTo(RefusedNumber), FailedTriesToGiveUp);
    EXPECT_LE(modem_->MessagesTo(RefusedNumber), FailedTriesToGiveUp + 1);
    EXPECT_EQ(modem_->MessagesTo("0171234"), 1);

    const std::string lines = TestDir::Read(JobLog("SMS.LOG"));
    EXPECT_EQ(CountLines(lines, refused + " an 0170999 fehlgeschlagen: Error getting send status"), 1u) << lines;
    EXPECT_EQ(CountLines(lines, behind + " an 0171234 gesendet (Referenz " +
                                    std::to_string(modem_->ReferenceTo("0171234")) + ")"),
              1u)
        << lines;
}
