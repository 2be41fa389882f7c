// Jobs written by the desktop program's own job writer travel through the real
// quirlpost-gateway into a real Gammu SMSD and out of its dummy phone: with the
// right number and the exact text, as GSM 7-bit where that loses nothing.

#include "GatewayFixture.h"

#include "gateway/TextEncoding.h"

#include <algorithm>

namespace {

// One text with what must come out of the phone: whether it went as UCS-2 and in how many SMS
// parts.
struct Case {
    const char *what;
    std::string text; // code page 850
    bool unicode;
    int parts;
};

std::string Repeat(const std::string &piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The result points into `messages`, so it is valid as long as that vector is; null if no message
// has exactly this number.
const SmsdMessage *ForNumber(const std::vector<SmsdMessage> &messages, const std::string &number) {
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const SmsdMessage &m) { return m.number == number; });
    return found == messages.end() ? nullptr : &*found;
}

} // namespace

TEST_F(GatewayFixture, EveryJobArrivesAtTheDummyPhoneWithItsNumberAndExactText) {
    // Code page 850: 0x81 ü, 0x84 ä, 0x94 ö, 0x8E Ä, 0xE1 ß, 0xAB ½, 0x80 Ç.
    const std::vector<Case> cases = {
        {"umlauts and sharp s go as GSM", "Gr\x81\xe1" "e aus K\x94ln, \x8E" "rger? Nein!", false, 1},
        {"a character GSM lacks makes it UCS-2", "Noch \xAB Stunde, Fran\x80ois", true, 1},
        {"the longest job text goes as one two-part message", Repeat("0123456789", 24) + "AB", false, 2},
        {"a long text with an umlaut outside GSM in UCS-2 parts", Repeat("\xAB", 100), true, 2},
        {"braces, backslash and the pound sign are GSM too", "{[~]} \\ | ^ and @ \x9C", false, 1},
        {"a text that reads like an option stays text", "-unicode -c /etc/passwd", false, 1},
        {"a text that reads like the queue file's own comments", "See you at 8; Saved by Ida", false, 1},
    };
    // The desktop appends the signature to the text before writing the job.
    const std::string signature = " -- Gru\xe1, Ida";
    ASSERT_TRUE(smsd_->Start());
    // The index is the last digit of the number, so each case can be found again by its recipient.
    // The name behind the number must be gone by then, since ForNumber compares the whole string.
    for (std::size_t i = 0; i < cases.size(); ++i)
        WriteDesktopJob(i == 0 ? cases[i].text + signature : cases[i].text,
                        "017100000" + std::to_string(i) + " Ida Muster");

    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(SpoolJobs().empty());
    EXPECT_EQ(Folder("erledigt").size(), cases.size());
    EXPECT_TRUE(Folder("in-arbeit").empty());
    // The gateway's run ends with the handover; SMSD sends on its own afterwards, so the sent
    // messages have to be waited for.
    ASSERT_TRUE(smsd_->WaitForSent(cases.size(), 60)) << run.log;

    const auto sent = GammuSmsd::Messages(smsd_->Sent());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const SmsdMessage *message = ForNumber(sent, "017100000" + std::to_string(i));
        // ASSERT, because the lines below dereference the pointer.
        ASSERT_NE(message, nullptr);
        const std::string expected = i == 0 ? cases[i].text + signature : cases[i].text;
        // The job's code page 850 bytes are converted by way of UTF-8 to UTF-16 for the
        // comparison, so one lost or replaced character fails the case.
        EXPECT_EQ(message->text, Utf16(Cp850ToUtf8(expected)));
        EXPECT_EQ(message->unicode, cases[i].unicode);
        EXPECT_EQ(message->parts, cases[i].parts);
    }
    const std::string smsdLog = TestDir::Read(smsd_->Log());
    for (const SmsdMessage &message : sent)
        EXPECT_GE(CountLines(smsdLog, "Transmitted " + message.file), 1u) << smsdLog;
}

TEST_F(GatewayFixture, TheDoneJobCarriesTheSmsdIdAndTheLogNamesSender) {
    const std::string job = WriteDesktopJob("Hallo", "0171234567");
    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;

    // SMSD is not started in this test, so the message is still in its queue and its file name can
    // be compared with the ID the gateway noted.
    const auto queued = GammuSmsd::Messages(smsd_->Outbox());
    ASSERT_EQ(queued.size(), 1u);
    const auto done = Folder("erledigt");
    ASSERT_EQ(done.size(), 1u);
    // "<date>-<time>-<job>_<SMSD id>.SMS", the job's bytes unchanged.
    const std::string stem = job.substr(0, job.size() - 4);
    // Searched for and not compared whole, because the date and time in front vary. The stem is
    // the job's name without the four characters of ".SMS".
    EXPECT_NE(done[0].find("-" + stem + "_" + queued[0].file), std::string::npos) << done[0];
    EXPECT_EQ(TestDir::Read(spool_ + "/erledigt/" + done[0]),
              "NACHRICHT  = Hallo\r\nABSENDER   = 0815 4711\r\nEMPFAENGER = 0171234567\r\nAB_UHRZEIT = \r\n");
    // The gateway's standard error has the umlaut in UTF-8, unlike the job's own log file in the
    // next test.
    EXPECT_EQ(CountLines(run.log, "an SMSD übergeben, ID " + queued[0].file + ", an 0171234567, Absender \"0815 4711\""),
              1u)
        << run.log;
}

TEST_F(GatewayFixture, TheLogFileGetsOneCodePage850LineWithCrLfPerJob) {
    WriteDesktopJob("Erste", "0171", "SMS.LOG");
    WriteDesktopJob("Zweite", "0172", "SMS.LOG");
    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;

    const std::string log = TestDir::Read(JobLog("SMS.LOG"));
    // CountLines splits at LF and leaves the CR in the line, so 2 means that both lines end in CR
    // LF.
    EXPECT_EQ(CountLines(log, "\r"), 2u) << log;
    // "übergeben" with ü as the code page 850 byte 0x81.
    EXPECT_EQ(CountLines(log, "an SMSD \x81" "bergeben"), 2u) << log;
    // 0xC3 is the first byte of "ü" in UTF-8, so it would show up here if the line had been
    // written without conversion.
    EXPECT_EQ(log.find("\xC3"), std::string::npos) << "UTF-8 in a code page 850 file";
    EXPECT_EQ(log.back(), '\n');
}

TEST_F(GatewayFixture, NumbersTypedWithDashesAndDotsAreSentToTheirDigits) {
    // Dashes and dots are dropped while a leading plus stays: "+49-173.555" becomes "+49173555".
    const struct {
        const char *typed;
        const char *dialled;
    } cases[] = {{"0171-5551234", "01715551234"}, {"0172.555.1234", "01725551234"}, {"+49-173.555", "+49173555"}};
    for (const auto &c : cases)
        WriteDesktopJob("Hallo", std::string(c.typed) + " Anna");
    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    // A number refused for its punctuation would put its job into "fehler".
    EXPECT_TRUE(Folder("fehler").empty()) << run.log;
    const auto queued = GammuSmsd::Messages(smsd_->Outbox());
    // With the count equal to the number of cases and each number found below, no job was sent
    // twice or to another number.
    ASSERT_EQ(queued.size(), std::size(cases)) << run.log;
    for (const auto &c : cases)
        EXPECT_NE(ForNumber(queued, c.dialled), nullptr) << c.typed;
}
