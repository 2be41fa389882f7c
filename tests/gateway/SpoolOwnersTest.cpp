// The spool as the gateway package sets it up on the gateway machine (its
// tmpfiles.d entry applied by systemd-tmpfiles), used by two desktop users with
// umasks of their own and by the gateway as its service user and group with
// the unit's umask: the gateway reads every job; no desktop user reads or
// rewrites another's job, LOG-DATEI or finished jobs; a folder a spool user
// made first is refused loudly, and the package's install takes it back.
// The tests need root (to be these users) and ACLs on the temporary folder.

#include "GatewayFixture.h"

#include "state/SharedState.h"
#include "support/TimeZone.h"
#include "support/WaitUntil.h"
#include "store/JobWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t GatewayUid = 61010;
constexpr gid_t GammuGid = 61200;
constexpr gid_t QuirlpostGid = 61100;
constexpr uid_t AnnaUid = 61001;
constexpr uid_t BerndUid = 61002;

// The unit's User=, Group= and UMask=.
const Identity GatewayService{GatewayUid, GammuGid, {}, 0027};

// A desktop user in group "quirlpost", as the README's steps add them.
Identity Desktop(uid_t uid, mode_t umask) { return Identity{uid, uid, {QuirlpostGid}, umask}; }

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// 0 when `who` may open `path` with `flags`, otherwise the errno.
int OpenAs(const Identity &who, const std::string &path, int flags) {
    return AsUser(who, [&] {
        const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK);
        return fd >= 0 ? 0 : errno;
    });
}

// 0 when `who` may list the folder `path`, otherwise the errno.
int ListAs(const Identity &who, const std::string &path) {
    return AsUser(who, [&] {
        DIR *dir = opendir(path.c_str());
        if (dir == nullptr)
            return errno;
        closedir(dir);
        return 0;
    });
}

class SpoolOwners : public GatewayFixture {
protected:
    void SetUp() override {
        GatewayFixture::SetUp();
        if (IsSkipped())
            return;
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root, to be the desktop users and the gateway's service user";
        // Others must reach the spool and SMSD's queue through the test's folder.
        ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
        ASSERT_EQ(rmdir(spool_.c_str()), 0);
        // The service user writes SMSD's queue through gammu-smsd-inject.
        ASSERT_EQ(std::system(("chown -R " + std::to_string(GatewayUid) + ":" + std::to_string(GammuGid) + " " +
                               dir_.Path() + "/smsd")
                                  .c_str()),
                  0);
    }

    // Applies the package's tmpfiles.d entry to this spool, as its install
    // does, with the test's ids for the package's user and groups; only its
    // lines for the spool directory itself where `foldersToo` is false.
    void Install(bool foldersToo = true) {
        std::ifstream in(QUIRLPOST_SOURCE_DIR "/resources/gateway/quirlpost-gateway.tmpfiles");
        std::ostringstream entry;
        for (std::string line; std::getline(in, line);) {
            if (!foldersToo && line.find("/var/spool/quirlpost/") != std::string::npos)
                continue;
            line = Replaced(line, "/var/spool/quirlpost", "@SPOOL@");
            line = Replaced(line, "quirlpost-gateway", std::to_string(GatewayUid));
            line = Replaced(line, " quirlpost ", " " + std::to_string(QuirlpostGid) + " ");
            line = Replaced(line, " gammu ", " " + std::to_string(GammuGid) + " ");
            entry << Replaced(line, "@SPOOL@", spool_) << '\n';
        }
        const std::string conf = dir_.Path() + "/quirlpost-gateway.conf";
        TestDir::Write(conf, entry.str());
        ASSERT_EQ(std::system(("systemd-tmpfiles --create " + conf + " 2>" + dir_.Path() + "/tmpfiles.log").c_str()),
                  0)
            << TestDir::Read(dir_.Path() + "/tmpfiles.log");
        if (getxattr(spool_.c_str(), "system.posix_acl_default", nullptr, 0) < 0)
            GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
    }

    // Writes a job as `who` with the desktop program's job writer; its name.
    // Its recipient is the user's own number, so that its log lines tell whose
    // they are.
    std::string WriteAs(const Identity &who, const std::string &text, const std::string &logFile = "SMS.LOG",
                        const std::string &sendFrom = "") {
        const std::vector<std::string> before = SpoolJobs();
        const int result = AsUser(who, [&] {
            SettingsRecord.SpoolPath = spool_;
            SettingsRecord.SenderNumber = "0815 4711";
            SettingsRecord.LogFileName = logFile;
            MessageText = text;
            Recipient = NumberOf(who.uid) + " Empfänger";
            ScheduleTime = sendFrom;
            return static_cast<int>(WriteJob());
        });
        EXPECT_EQ(result, static_cast<int>(FileError::None)) << "the job writer failed for UID " << who.uid;
        for (const std::string &name : SpoolJobs())
            if (std::find(before.begin(), before.end(), name) == before.end())
                return spool_ + "/" + name;
        ADD_FAILURE() << "no new job in the spool";
        return std::string();
    }

    GatewayExit OnceAsService() const { return RunGatewayAs(&GatewayService, {}, Args({"--once"})); }

    static std::string NumberOf(uid_t uid) { return "0171" + std::to_string(uid); }
    std::string UserLog(uid_t uid) const { return spool_ + "/log/" + std::to_string(uid) + "/SMS.LOG"; }
};

} // namespace

TEST_F(SpoolOwners, TheGatewayReadsEveryJobWhateverTheUmaskAndNoDesktopUserReadsAnothers) {
    Install();
    const Identity annaOpen = Desktop(AnnaUid, 022), annaShared = Desktop(AnnaUid, 002);
    const Identity berndClosed = Desktop(BerndUid, 077), berndGroup = Desktop(BerndUid, 027);
    struct Written {
        const Identity &by;
        const Identity &other;
        std::string path;
    };
    std::vector<Written> jobs = {
        {annaOpen, berndClosed, WriteAs(annaOpen, "Anna mit 022")},
        {annaShared, berndClosed, WriteAs(annaShared, "Anna mit 002")},
        {berndClosed, annaOpen, WriteAs(berndClosed, "Bernd mit 077")},
        {berndGroup, annaOpen, WriteAs(berndGroup, "Bernd mit 027")},
    };
    for (const Written &job : jobs) {
        SCOPED_TRACE(job.path + " of UID " + std::to_string(job.by.uid) + ", umask " + std::to_string(job.by.umask));
        EXPECT_EQ(OpenAs(job.other, job.path, O_RDONLY), EACCES) << "another desktop user reads the waiting job";
        EXPECT_EQ(OpenAs(job.other, job.path, O_WRONLY), EACCES) << "another desktop user rewrites the waiting job";
        EXPECT_EQ(OpenAs(GatewayService, job.path, O_RDWR), 0) << "the gateway may not read and lock it";
    }

    const GatewayExit run = OnceAsService();
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(SpoolJobs().empty()) << run.log;
    EXPECT_EQ(Folder("erledigt").size(), jobs.size());
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), jobs.size()) << run.log;
    EXPECT_EQ(CountLines(run.log, "abgelehnt"), 0u) << run.log;

    // Each job's status record is its writer's to read, and nobody else's;
    // nobody may change it.
    for (const Written &job : jobs) {
        const std::string name = job.path.substr(job.path.find_last_of('/') + 1);
        const std::string record = spool_ + "/status/" + name;
        SCOPED_TRACE(record);
        EXPECT_EQ(OpenAs(job.by, record, O_RDONLY), 0);
        EXPECT_EQ(OpenAs(job.by, record, O_WRONLY), EACCES);
        EXPECT_EQ(OpenAs(job.other, record, O_RDONLY), EACCES);
    }
    // The heartbeat is everyone's to read.
    EXPECT_EQ(OpenAs(annaOpen, spool_ + "/status/gateway", O_RDONLY), 0);

    // Each reads the own LOG-DATEI, with the own jobs only; nobody lists the
    // log directory, the other's log folder or the finished jobs.
    for (const auto &[me, other] : {std::pair{annaOpen, berndClosed}, {berndClosed, annaOpen}}) {
        SCOPED_TRACE("UID " + std::to_string(me.uid));
        ASSERT_EQ(OpenAs(me, UserLog(me.uid), O_RDONLY), 0);
        const std::string log = TestDir::Read(UserLog(me.uid));
        // "übergeben" with ü as the code page 850 byte 0x81.
        EXPECT_EQ(CountLines(log, "an SMSD \x81" "bergeben"), 2u) << log;
        EXPECT_EQ(CountLines(log, "an " + NumberOf(me.uid)), 2u) << log;
        EXPECT_EQ(CountLines(log, NumberOf(other.uid)), 0u) << log;
        EXPECT_EQ(OpenAs(me, UserLog(other.uid), O_RDONLY), EACCES);
        EXPECT_EQ(OpenAs(me, UserLog(me.uid), O_WRONLY), EACCES) << "a user may change the gateway's lines";
        EXPECT_EQ(ListAs(me, spool_ + "/log"), EACCES);
        EXPECT_EQ(ListAs(me, spool_ + "/log/" + std::to_string(other.uid)), EACCES);
        for (const char *folder : {"erledigt", "fehler", "in-arbeit", "status"})
            EXPECT_EQ(ListAs(me, spool_ + "/" + folder), EACCES) << folder;
    }
}

TEST_F(SpoolOwners, AFolderASpoolUserMadeBeforeTheGatewayIsRefusedLoudlyAndTheInstallTakesItBack) {
    // Anna makes the folder before the gateway's first start, as any member of
    // "quirlpost" could on a spool that an older package set up.
    const Identity anna = Desktop(AnnaUid, 0), bernd = Desktop(BerndUid, 022);
    for (const std::string folder : {"in-arbeit", "erledigt", "fehler", "status"}) {
        SCOPED_TRACE(folder);
        std::filesystem::remove_all(spool_);
        Install(false);
        ASSERT_EQ(AsUser(anna, [&] { return mkdir((spool_ + "/" + folder).c_str(), 0777) == 0 ? 0 : errno; }), 0);
        const std::string job = WriteAs(bernd, "Bernds SMS");
        const std::size_t queued = GammuSmsd::Messages(smsd_->Outbox()).size();

        const GatewayExit refused = OnceAsService();
        EXPECT_EQ(refused.code, 3) << refused.log;
        EXPECT_EQ(CountLines(refused.log, "Ordner " + folder + " gehört nicht dem Gateway (Besitzer UID " +
                                              std::to_string(AnnaUid)),
                  1u)
            << refused.log;
        EXPECT_TRUE(TestDir::Exists(job)) << refused.log;
        EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), queued);

        // The package's install (or upgrade) makes the folders the gateway's.
        Install();
        struct stat made {};
        ASSERT_EQ(stat((spool_ + "/" + folder).c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, GatewayUid);
        // The status folder may be entered by everyone, as each desktop
        // opens its own jobs' records by name; the others by no one.
        EXPECT_EQ(made.st_mode & 07777, folder == "status" ? 0711u : 0700u);
        const GatewayExit run = OnceAsService();
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_FALSE(TestDir::Exists(job));
        EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), queued + 1);
    }
}

TEST_F(SpoolOwners, ALogFolderAnotherUserMadeIsNeverWrittenButTheMessageIsSent) {
    // Anna makes the log directory and, in it, the folder of Bernd's log.
    const Identity anna = Desktop(AnnaUid, 0), bernd = Desktop(BerndUid, 022);
    Install(false);
    const std::string berndsFolder = spool_ + "/log/" + std::to_string(BerndUid);
    ASSERT_EQ(AsUser(anna,
                     [&] {
                         return mkdir((spool_ + "/log").c_str(), 02777) == 0 && mkdir(berndsFolder.c_str(), 0777) == 0
                                    ? 0
                                    : errno;
                     }),
              0);
    const auto planted = [&] { return TestDir::Entries(berndsFolder); };

    WriteAs(bernd, "Erste");
    const GatewayExit first = OnceAsService();
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(CountLines(first.log, "abgelehnt: Ordner " + spool_ + "/log gehört nicht dem Gateway"), 1u) << first.log;
    EXPECT_TRUE(planted().empty());

    // Once the install has taken the log directory back, the folder Anna made
    // in it is still hers, and still refused.
    Install();
    WriteAs(bernd, "Zweite");
    const GatewayExit second = OnceAsService();
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(CountLines(second.log, "abgelehnt: Ordner " + berndsFolder + " gehört nicht dem Gateway"), 1u)
        << second.log;
    EXPECT_TRUE(planted().empty());
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), 2u);
}

TEST_F(SpoolOwners, AJobTheGatewayMayNotReadIsLoggedOnceWithItsNameAndKept) {
    // A spool made by hand, without the package's access list: a job written
    // with umask 077 is its writer's alone.
    ASSERT_EQ(mkdir(spool_.c_str(), 0), 0);
    ASSERT_EQ(chown(spool_.c_str(), GatewayUid, QuirlpostGid), 0);
    ASSERT_EQ(chmod(spool_.c_str(), 03770), 0);
    const std::string job = WriteAs(Desktop(BerndUid, 077), "Nur für mich");
    const std::string name = job.substr(job.rfind('/') + 1);
    const std::string readable = WriteAs(Desktop(AnnaUid, 022), "Lesbar");

    const std::string log = dir_.Path() + "/gateway.log";
    {
        GatewayProcess gateway(Args({"--rescan", "1"}), log, &GatewayService);
        // Several looks, each of which finds the job again.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        EXPECT_EQ(gateway.Stop(SIGTERM), 0);
    }
    const std::string said = TestDir::Read(log);
    EXPECT_EQ(CountLines(said, name + ": für das Gateway nicht lesbar (Permission denied); bleibt im Spool"), 1u)
        << said;
    EXPECT_TRUE(TestDir::Exists(job));
    EXPECT_FALSE(TestDir::Exists(readable)) << "the other jobs go on";
    // A run with --once says so too, and that a job is left.
    const GatewayExit once = OnceAsService();
    EXPECT_EQ(once.code, 1) << once.log;
    EXPECT_EQ(CountLines(once.log, name + ": für das Gateway nicht lesbar"), 1u) << once.log;
}

TEST_F(SpoolOwners, AWaitingJobItsWriterMakesUnreadableIsSaidOnceWhenDueAndNotSpunOn) {
    Install();
    const std::time_t due = NextWholeMinute();
    if (ClockText(due) < ClockText(std::time(nullptr)))
        GTEST_SKIP() << "the next minute is past midnight";
    const Identity bernd = Desktop(BerndUid, 022);
    const std::string job = WriteAs(bernd, "Später", "", ClockText(due));
    const std::string name = job.substr(job.rfind('/') + 1);
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--rescan", "3600"}), log, &GatewayService);
    ASSERT_TRUE(WaitUntil(10, [&] { return CountLines(TestDir::Read(log), name + ": wartet bis") == 1; }))
        << TestDir::Read(log);
    // Its writer takes every right from it: its version (size, time) stays.
    ASSERT_EQ(AsUser(bernd, [&] { return chmod(job.c_str(), 0) == 0 ? 0 : errno; }), 0);

    while (std::time(nullptr) < due)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = CpuSeconds(gateway.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_LT(CpuSeconds(gateway.Pid()) - before, 0.5) << "looks at the due job again and again";
    EXPECT_EQ(CountLines(TestDir::Read(log), name + ": für das Gateway nicht lesbar"), 1u) << TestDir::Read(log);
    EXPECT_TRUE(TestDir::Exists(job));
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
}
