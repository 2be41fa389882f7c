// Each message reaches SMSD once and only when SMSD really holds it: a job
// whose move into "erledigt" fails is never handed over again; a queue file
// that a full disk left empty does not count as handed over; a hand-over that
// was cut off is made again only where SMSD's folders show that SMSD lacks the
// message.

#include "GatewayFixture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A tmpfs of `size` (mode 0755) mounted on `dir` for the test's life, where the test may
// mount (as root, as in CI).
class Tmpfs {
public:
    Tmpfs(const std::string &dir, const std::string &size) : dir_(dir) {
        fs::create_directories(dir);
        mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0755").c_str()) == 0;
        problem_ = mounted_ ? std::string() : std::strerror(errno);
    }
    ~Tmpfs() { Unmount(); }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool Mounted() const { return mounted_; }
    const std::string &Problem() const { return problem_; }
    void Unmount() {
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
        mounted_ = false;
    }

private:
    std::string dir_;
    bool mounted_ = false;
    std::string problem_;
};

// Fills the file system of `dir` up to its last byte.
void FillUp(const std::string &dir) {
    std::ofstream fill(dir + "/voll", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())))
        fill.flush();
}

// Queues a message with gammu-smsd-inject itself, as another hand-over would:
// the queue file's name.
std::string InjectByHand(const GammuSmsd &smsd, const std::string &number, const std::string &text) {
    const auto before = TestDir::Entries(smsd.Outbox());
    const pid_t child = fork();
    if (child == 0) {
        execl("/usr/bin/gammu-smsd-inject", "gammu-smsd-inject", "-c", smsd.Config().c_str(), "TEXT",
              number.c_str(), "-text", text.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    for (const std::string &name : TestDir::Entries(smsd.Outbox()))
        if (std::find(before.begin(), before.end(), name) == before.end())
            return name;
    return std::string();
}

// A hand-over cut off by a kill, and what SMSD holds when the gateway comes
// back: nothing, the message in its sent folder, an empty queue file named for
// the number, or the same text to the same number from a job already done.
struct CutOffCase {
    const char *what;
    bool keepsSent;
    enum Holds { Nothing, Sent, EmptyQueueFile, DoneJobsMessage, ShorterMessage } holds;
    const char *number;
    int queuedAfter;    // this job's messages in the queue afterwards
    const char *logged; // what the log says of the cut-off hand-over
    bool warned;        // "mögliches Duplikat"
};

} // namespace

TEST_F(GatewayFixture, AJobThatCannotBeMovedIntoErledigtIsHandedOverOnceAndOnlyTheMoveIsTriedAgain) {
    // "erledigt" on a file system of its own: every move there fails (EXDEV).
    fs::create_directories(spool_ + "/in-arbeit");
    Tmpfs elsewhere(spool_ + "/erledigt", "1m");
    if (!elsewhere.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << elsewhere.Problem();
    ASSERT_TRUE(smsd_->Start());
    WriteDesktopJob("Nur einmal bitte", "01712345678");

    const std::string log = dir_.Path() + "/gateway.log";
    {
        GatewayProcess gateway(Args({"--rescan", "1"}), log);
        ASSERT_TRUE(smsd_->WaitForSent(1, 30)) << TestDir::Read(log);
        // Many looks, each of which would have handed the job over again.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        EXPECT_EQ(gateway.Stop(SIGTERM), 0);
    }
    // A gateway started anew does not hand it over either.
    const GatewayExit again = Once();
    EXPECT_EQ(again.code, 1) << again.log << "a job is left to be moved";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string logs = TestDir::Read(log) + again.log;
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Sent()).size() + GammuSmsd::Messages(smsd_->Outbox()).size(), 1u) << logs;
    EXPECT_EQ(CountLines(logs, "an SMSD übergeben"), 1u) << logs;
    EXPECT_EQ(CountLines(logs, "Duplikat"), 0u) << logs;
    // Said once by each gateway run, not at every look.
    EXPECT_EQ(CountLines(logs, "nicht nach erledigt zu verschieben"), 2u) << logs;
    const auto waiting = Folder("in-arbeit");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(waiting[0].find(".SMS.uebergeben"), std::string::npos) << waiting[0];

    // Once "erledigt" can be written again, the move is made, and only that.
    elsewhere.Unmount();
    const GatewayExit filed = Once();
    EXPECT_EQ(filed.code, 0) << filed.log;
    EXPECT_TRUE(Folder("in-arbeit").empty());
    ASSERT_EQ(Folder("erledigt").size(), 1u);
    EXPECT_EQ(CountLines(filed.log, "jetzt nach erledigt/"), 1u) << filed.log;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Sent()).size() + GammuSmsd::Messages(smsd_->Outbox()).size(), 1u);
}

TEST_F(GatewayFixture, AQueueInAFormatWithoutDetailCountsAsHeldWhenItsFileIsThere) {
    // SMSD writing its queue as plain text: the file names no number and text
    // the gateway could check, but a file that is there and not empty is held.
    {
        std::ofstream config(smsd_->Config(), std::ios::app);
        config << "outboxformat = standard\n";
    }
    WriteDesktopJob("Schlicht", "01712345678");
    const GatewayExit run = Once();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(CountLines(run.log, "an SMSD übergeben"), 1u) << run.log;
    EXPECT_EQ(Folder("erledigt").size(), 1u);
    const auto queued = TestDir::Entries(smsd_->Outbox());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(queued[0].find(".txt"), std::string::npos) << queued[0];
}

TEST_F(GatewayFixture, AQueueFileAFullDiskLeftEmptyIsNoHandOver) {
    // SMSD's queue on a file system that is full: gammu-smsd-inject makes its
    // file, writes nothing into it, and still reports the message written.
    Tmpfs queue(smsd_->Outbox(), "64k");
    if (!queue.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << queue.Problem();
    FillUp(smsd_->Outbox());
    WriteDesktopJob("Platz da", "01712345678", "SMS.LOG");

    const GatewayExit full = Once();
    EXPECT_EQ(full.code, 1) << full.log;
    EXPECT_EQ(CountLines(full.log, "hält die Nachricht aber nicht"), 1u) << full.log;
    EXPECT_EQ(CountLines(full.log, "an SMSD übergeben"), 0u) << full.log;
    EXPECT_TRUE(Folder("erledigt").empty());
    const auto waiting = Folder("in-arbeit");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].substr(waiting[0].size() - 4), ".SMS") << "a plain job again";
    EXPECT_EQ(TestDir::Entries(smsd_->Outbox()), std::vector<std::string>{"voll"}) << "the empty file is removed";
    EXPECT_EQ(CountLines(TestDir::Read(JobLog("SMS.LOG")), "bergeben"), 0u);

    // With room again, the next try hands it over whole.
    fs::remove(smsd_->Outbox() + "/voll");
    const GatewayExit room = Once();
    EXPECT_EQ(room.code, 0) << room.log;
    const auto queued = GammuSmsd::Messages(smsd_->Outbox());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, u"Platz da");
    EXPECT_EQ(Folder("erledigt").size(), 1u);
}

TEST_F(GatewayFixture, ACutOffHandOverIsMadeAgainOnlyWhereSmsdLacksTheMessage) {
    const GammuSmsd forgetful(dir_.Path() + "/forgetful", GammuSmsd::KeepsNoSentMessages);
    using C = CutOffCase;
    const CutOffCase cases[] = {
        {"SMSD lacks it", true, C::Nothing, "01710001", 1, "hält die Nachricht nicht", false},
        {"SMSD sent it", true, C::Sent, "01710002", 0, "hält die Nachricht schon", false},
        {"a full disk left an empty queue file", true, C::EmptyQueueFile, "01710003", 1, "unvollständige Datei",
         false},
        {"an empty queue file for an international number", true, C::EmptyQueueFile, "+491710004", 1,
         "unvollständige Datei", false},
        {"another job's message is not taken for it", true, C::DoneJobsMessage, "01710005", 1,
         "hält die Nachricht nicht", false},
        {"a shorter whole message to the number is left alone", true, C::ShorterMessage, "01710006", 1,
         "mögliches Duplikat", true},
        {"SMSD deletes what it sent", false, C::Nothing, "01710007", 1, "mögliches Duplikat", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const GammuSmsd &smsd = c.keepsSent ? *smsd_ : forgetful;
        for (const std::string &folder : {smsd.Outbox(), smsd.Sent()})
            for (const std::string &name : TestDir::Entries(folder))
                fs::remove(folder + "/" + name);
        fs::remove_all(spool_);
        fs::create_directories(spool_ + "/in-arbeit");
        fs::create_directories(spool_ + "/erledigt");
        const std::string number = c.number;
        if (c.holds == C::DoneJobsMessage) {
            const std::string id = InjectByHand(smsd, number, "Nochmal");
            TestDir::Write(spool_ + "/erledigt/20270101-120000-1111_" + id + ".SMS", "");
        }
        if (c.holds == C::ShorterMessage)
            InjectByHand(smsd, number, "Noch");
        // The job as a gateway killed in the middle of its hand-over left it.
        const std::string job = WriteDesktopJob("Nochmal", number);
        const std::string marked = "20270101-120000-" + job.substr(0, job.size() - 4) + ".SMS.uebergabe";
        fs::rename(spool_ + "/" + job, spool_ + "/in-arbeit/" + marked);
        if (c.holds == C::Sent) {
            const std::string id = InjectByHand(smsd, number, "Nochmal");
            fs::rename(smsd.Outbox() + "/" + id, smsd.Sent() + "/" + id);
        } else if (c.holds == C::EmptyQueueFile) {
            TestDir::Write(smsd.Outbox() + "/OUTC20270101_120000_00_" + number + "_sms0.smsbackup", "");
        }

        const GatewayExit run = RunGateway({"--once", "--smsdrc", smsd.Config(), spool_});
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_EQ(CountLines(run.log, "wurde unterbrochen"), 1u) << run.log;
        EXPECT_EQ(CountLines(run.log, c.logged), 1u) << run.log;
        EXPECT_EQ(CountLines(run.log, "mögliches Duplikat"), c.warned ? 1u : 0u) << run.log;
        EXPECT_TRUE(Folder("in-arbeit").empty());
        const auto queued = GammuSmsd::Messages(smsd.Outbox());
        std::size_t ours = 0;
        for (const SmsdMessage &message : queued)
            ours += message.number == number && message.text == u"Nochmal" ? 1 : 0;
        EXPECT_EQ(ours, static_cast<std::size_t>(c.queuedAfter + (c.holds == C::DoneJobsMessage ? 1 : 0)));
        const std::size_t others = c.holds == C::ShorterMessage ? 1 : 0;
        EXPECT_EQ(queued.size(), ours + others) << "no empty file left in the queue, no other message taken out";
    }
}
