// Jobs that are not in the job format go to "fehler" with their reason in the
// log; files that are not jobs are left alone; a LOG-DATEI never makes the
// gateway write outside its log directory.

#include "GatewayFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// One broken job and the words its log line must contain.
struct BadJob {
    const char *name;
    // A std::string and not a char pointer, because one of the jobs has a NUL byte in the middle.
    std::string bytes;
    const char *reason;
};

// A job in the correct layout, so that where it is used unchanged only the file's name or kind can
// be the reason to leave it alone.
const std::string Good = "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = \r\n";

} // namespace

TEST_F(GatewayFixture, BadJobsGoToFehlerWithTheirReasonAndNothingIsQueued) {
    const std::vector<BadJob> bad = {
        {"1001.SMS", "NACHRICHT  = \r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = \r\n", "kein Text"},
        {"1002.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = \r\nAB_UHRZEIT = \r\n",
         "kein Empfänger"},
        {"1003.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = 24:00\r\n",
         "AB_UHRZEIT"},
        {"1004.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = 7:30\r\n",
         "AB_UHRZEIT"},
        {"1005.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = 12:60\r\n",
         "AB_UHRZEIT"},
        {"1006.SMS", "NACHRICHT = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = \r\n",
         "Zeile 1"},
        {"1007.SMS", "NACHRICHT  = Hallo\nABSENDER   = 0815\nEMPFAENGER = 0171\nAB_UHRZEIT = \n", "CR LF"},
        {"1008.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = ", "CR LF"},
        {"1009.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = -c/etc/x\r\nAB_UHRZEIT = \r\n",
         "keine Rufnummer"},
        {"1010.SMS", Good.substr(0, Good.size() - 2) + "\r\nX\r\n", "Zeile 4"},
        {"1011.SMS", std::string(5000, 'A'), "größer"},
        {"1012.SMS", "", "weniger als vier"},
        {"1013.SMS", "NACHRICHT  = Hal\0lo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = \r\n"s,
         "Nullbyte"},
        {"1014.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nLOG-DATEI  = a\r\nAB_UHRZEIT = \r\n",
         "Zeile 4"},
    };
    for (const BadJob &job : bad)
        TestDir::Write(spool_ + "/" + job.name, job.bytes);
    // All the jobs are handled in one run, and bad jobs alone must not make its exit code anything
    // but 0.
    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;

    EXPECT_TRUE(SpoolJobs().empty());
    EXPECT_TRUE(GammuSmsd::Messages(smsd_->Outbox()).empty());
    const auto failed = Folder("fehler");
    ASSERT_EQ(failed.size(), bad.size());
    for (const BadJob &job : bad) {
        SCOPED_TRACE(job.name);
        const std::string stem = std::string(job.name).substr(0, 4);
        // The name in "fehler" has something in front of the old one, so the search is for
        // "-1001.SMS" within it.
        const auto kept = std::find_if(failed.begin(), failed.end(), [&](const std::string &name) {
            return name.find("-" + stem + ".SMS") != std::string::npos;
        });
        ASSERT_NE(kept, failed.end());
        // Nothing is lost: the job's bytes stand unchanged in "fehler".
        EXPECT_EQ(TestDir::Read(spool_ + "/fehler/" + *kept), job.bytes);
        // Exactly one line for each job, so a job is neither passed over nor reported twice.
        EXPECT_EQ(CountLines(run.log, stem + ".SMS: fehlerhaft, nach fehler/"), 1u) << run.log;
        std::string line;
        for (std::istringstream lines(run.log); std::getline(lines, line);)
            if (line.find(stem + ".SMS: fehlerhaft") != std::string::npos) {
                // The reason has to be on this job's own line. Searching the whole log would prove
                // little, as three jobs share the reason AB_UHRZEIT.
                EXPECT_NE(line.find(job.reason), std::string::npos) << line;
            }
    }
}

TEST_F(GatewayFixture, FilesThatAreNotJobsAreLeftAloneAndNeverBlockTheGateway) {
    TestDir::Write(spool_ + "/123.SMS", Good);          // three digits
    TestDir::Write(spool_ + "/123456789.SMS", Good);    // nine digits
    TestDir::Write(spool_ + "/1234.sms", Good);         // lower case
    TestDir::Write(spool_ + "/.quirlpost-Ab12Cd34", Good); // the desktop's temporary file
    TestDir::Write(spool_ + "/12a4.SMS", Good);
    // This name does fit the pattern of four digits and .SMS, as do the next two, so only the kind
    // of file rules them out. Opening a FIFO to read normally waits for a writer, and the run
    // would hang here.
    ASSERT_EQ(mkfifo((spool_ + "/2222.SMS").c_str(), 0600), 0);
    fs::create_directory(spool_ + "/3333.SMS");
    TestDir::Write(dir_.Path() + "/outside", Good);
    // The link leads to a job that is valid in itself; if it were followed, a message would turn
    // up in the outbox.
    fs::create_symlink(dir_.Path() + "/outside", spool_ + "/4444.SMS");
    const auto before = TestDir::Entries(spool_);

    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    auto after = TestDir::Entries(spool_);
    // The gateway's own folders are taken out of the listing, so that what remains can be compared
    // with the state before the run.
    for (const char *folder : {"erledigt", "fehler", "in-arbeit", "status"})
        after.erase(std::remove(after.begin(), after.end(), folder), after.end());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Folder("erledigt").empty());
    EXPECT_TRUE(Folder("fehler").empty());
    EXPECT_TRUE(GammuSmsd::Messages(smsd_->Outbox()).empty());
    EXPECT_EQ(TestDir::Read(dir_.Path() + "/outside"), Good);
}

TEST_F(GatewayFixture, ALogFileOutsideTheLogDirectoryIsRefusedButTheMessageIsSent) {
    // The log directory has to exist before the links and the FIFO can be put into it.
    fs::create_directories(fs::path(JobLog("")).parent_path());
    TestDir::Write(dir_.Path() + "/target", "unberührt");
    fs::create_symlink(dir_.Path() + "/target", JobLog("LINK.LOG"));
    // A hard link has no path that gives it away: it is an ordinary file in the log directory, yet
    // writing to it would change "target" as well.
    ASSERT_EQ(link((dir_.Path() + "/target").c_str(), JobLog("HARD.LOG").c_str()), 0);
    ASSERT_EQ(mkfifo(JobLog("FIFO.LOG").c_str(), 0600), 0);
    // The first five names are refused for how they are written. The last three are plain names,
    // refused for what is already there in the log directory.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"../../target", "Pfad"},  {"/tmp/x.log", "Pfad"},        {"..", "\"..\""},
        {"sub/x.log", "Pfad"},       {"C:\\SMS\\X.LOG", "Pfad"},    {"LINK.LOG", "symbolischer Verweis"},
        {"HARD.LOG", "zweiten Namen"}, {"FIFO.LOG", "keine gewöhnliche Datei"},
    };
    // The index gives each job its own text and number, for example "Text 3" to 01713.
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteDesktopJob("Text " + std::to_string(i), "0171" + std::to_string(i), names[i].first);

    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    // A refused log file costs only the log entry; all eight messages still go out.
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), names.size());
    // Both LINK.LOG and HARD.LOG lead to this file, so a write through either would show here.
    EXPECT_EQ(TestDir::Read(dir_.Path() + "/target"), "unberührt");
    EXPECT_FALSE(TestDir::Exists("/tmp/x.log"));
    EXPECT_FALSE(TestDir::Exists(JobLog("sub")));
    for (const auto &[name, reason] : names) {
        SCOPED_TRACE(name);
        std::string line;
        std::size_t refusals = 0;
        for (std::istringstream lines(run.log); std::getline(lines, line);)
            if (line.find("abgelehnt") != std::string::npos && line.find(reason) != std::string::npos)
                ++refusals;
        // At least one and not exactly one, because four of the names share the reason "Pfad" and
        // each of them finds all four lines.
        EXPECT_GE(refusals, 1u) << run.log;
    }
    // This total makes up for the loose count above: eight names, eight refusals, none logged
    // twice.
    EXPECT_EQ(CountLines(run.log, "abgelehnt"), names.size()) << run.log;
}
