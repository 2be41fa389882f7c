// A claim that holds where the test machine cannot go: on NFS, where an
// exclusive lock needs a file open for writing, and against a spool user who
// swaps a symbolic link in at the moment of the claim. Both are played by a
// preloaded stand-in for those system calls (FileSystemShim.cpp).

#include "GatewayFixture.h"
#include "Preload.h"
#include "support/WaitUntil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ShimFor(const std::string &variable) {
    std::vector<std::string> environment = Preloading(FILE_SYSTEM_SHIM);
    environment.push_back(variable);
    return environment;
}

} // namespace

TEST(FileSystemShim, LocksAsNfsDoesOnlyThroughADescriptorOpenForWriting) {
    TestDir dir;
    TestDir::Write("job", "x");
    void *shim = dlopen(FILE_SYSTEM_SHIM, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(shim, nullptr) << dlerror();
    const auto nfsFlock = reinterpret_cast<int (*)(int, int)>(dlsym(shim, "flock"));
    ASSERT_NE(nfsFlock, nullptr);
    setenv("QUIRLPOST_SHIM_NFS_LOCKS", "1", 1);
    const int reading = open("job", O_RDONLY), writing = open("job", O_RDWR);
    errno = 0;
    EXPECT_EQ(nfsFlock(reading, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(nfsFlock(writing, LOCK_EX | LOCK_NB), 0);
    unsetenv("QUIRLPOST_SHIM_NFS_LOCKS");
    close(reading);
    close(writing);
    dlclose(shim);
}

TEST_F(GatewayFixture, OnASpoolWhoseLocksWorkAsOnNfsEveryJobIsClaimedAndHandedOverOnce) {
    for (int i = 0; i < 3; ++i)
        WriteDesktopJob("Über NFS " + std::to_string(i), "0171" + std::to_string(i), "SMS.LOG");
    const GatewayExit run = RunGatewayWith(ShimFor("QUIRLPOST_SHIM_NFS_LOCKS=1"), Args({"--once"}));
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(SpoolJobs().empty()) << run.log;
    EXPECT_EQ(Folder("erledigt").size(), 3u);
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), 3u);
    EXPECT_EQ(CountLines(run.log, "nicht zu sperren"), 0u) << run.log;
    EXPECT_EQ(CountLines(run.log, "eine andere Übergabe"), 0u) << run.log;
}

TEST_F(GatewayFixture, ALinkSwappedInAtTheClaimGoesBackToTheSpoolUnfollowedAndIsSaidOnce) {
    TestDir::Write(dir_.Path() + "/geheim", "nicht senden");
    const std::string link = spool_ + "/tausch";
    fs::create_symlink(dir_.Path() + "/geheim", link);
    const std::string job = WriteDesktopJob("Echter Auftrag", "01712345678");

    const GatewayExit run = RunGatewayWith(ShimFor("QUIRLPOST_SHIM_SWAP_AT_CLAIM=" + link), Args({"--once"}));
    EXPECT_EQ(run.code, 1) << run.log;
    // The link is back under the job's name in the spool, not followed, not
    // in "in-arbeit"; the job itself now bears the swap's name.
    EXPECT_TRUE(fs::is_symlink(spool_ + "/" + job)) << run.log;
    EXPECT_TRUE(Folder("in-arbeit").empty()) << run.log;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_TRUE(GammuSmsd::Messages(smsd_->Outbox()).empty());
    EXPECT_EQ(TestDir::Read(dir_.Path() + "/geheim"), "nicht senden");
    EXPECT_EQ(CountLines(run.log, job + ": beim Übernehmen gegen etwas anderes als eine Datei getauscht, zurück im "
                                        "Spool als " + job),
              1u)
        << run.log;

    // Later looks leave the link where it is and say so once.
    const std::string log = dir_.Path() + "/gateway.log";
    {
        GatewayProcess gateway(Args({"--rescan", "1"}), log);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(gateway.Stop(SIGTERM), 0);
    }
    EXPECT_EQ(CountLines(TestDir::Read(log), job + ": keine gewöhnliche Datei (symbolischer Verweis)"), 1u)
        << TestDir::Read(log);
    EXPECT_TRUE(fs::is_symlink(spool_ + "/" + job));
    EXPECT_TRUE(GammuSmsd::Messages(smsd_->Outbox()).empty());
}

TEST_F(GatewayFixture, AJobHeldByAnotherWhileLocksWorkAsOnNfsIsTriedAgainWithoutSpinning) {
    const std::string job = spool_ + "/" + WriteDesktopJob("Gesperrt", "01712345678");
    // Another gateway (or the job's owner) holds the job's lock.
    const int holder = open(job.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway({"--rescan", "3600", "--smsdrc", smsd_->Config(), spool_}, log,
                           nullptr, ShimFor("QUIRLPOST_SHIM_NFS_LOCKS=1"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double before = CpuSeconds(gateway.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Closing the job it opened for writing to lock it is a change inotify
    // reports; it must not start look after look.
    EXPECT_LT(CpuSeconds(gateway.Pid()) - before, 0.5) << TestDir::Read(log);
    EXPECT_TRUE(GammuSmsd::Messages(smsd_->Outbox()).empty());
    EXPECT_EQ(CountLines(TestDir::Read(log), "nicht zu sperren"), 0u) << TestDir::Read(log);

    // Released, it goes within moments, with no rescan in between.
    close(holder);
    EXPECT_TRUE(WaitUntil(10, [&] { return GammuSmsd::Messages(smsd_->Outbox()).size() == 1; }))
        << TestDir::Read(log);
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
}
