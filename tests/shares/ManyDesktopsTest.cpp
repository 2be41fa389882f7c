// Many desktops, one spool share: eight writer processes, each with the
// program's own job writer, send jobs through their own mount of one shared
// directory while a gateway takes every job from the directory itself. Every
// job reported as written must reach the gateway once and whole, none reported
// as failed may arrive, and nothing may be left behind. SMB through smbnetfs
// does not keep exclusive creation (ExclusiveCreateTest.cpp), so there the
// same holds for one desktop alone.

#include "PlainRead.h"
#include "ShareMount.h"

#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/JobWriter.h"
#include "support/SharedStateReset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// fusefat serves one request at a time, a few hundred per second.
int JobsPerWriter(ShareKind share, int writers) {
    return share == ShareKind::Fat ? 40 : writers == 1 ? 600 : 150;
}
// Half the writers start in the same hundredth of a second: the same seed.
constexpr std::uint32_t SharedSeed = 0x0C1E2A07;

enum class Gateway { TakesAtOnce, PollsEvery100ms };

struct Case {
    ShareKind share;
    Gateway gateway;
    int writers;
};

std::string Name(const ::testing::TestParamInfo<Case> &info) {
    return std::string(ShareName(info.param.share)) + (info.param.writers == 1 ? "_OneDesktop" : "") +
           (info.param.gateway == Gateway::TakesAtOnce ? "_GatewayTakesAtOnce" : "_GatewayPollsEvery100ms");
}

void PrintTo(const Case &c, std::ostream *out) {
    *out << ShareName(c.share) << ", " << c.writers << (c.writers == 1 ? " desktop" : " desktops") << ", gateway "
         << (c.gateway == Gateway::TakesAtOnce ? "takes each job at once" : "looks every 100 ms");
}

bool IsJobName(const std::string &name) {
    if (name.size() < 8 || name.size() > 12 || name.compare(name.size() - 4, 4, ".SMS") != 0)
        return false;
    for (std::size_t i = 0; i + 4 < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// The message of a complete job ("D<writer> J<job>"), or "" for a torn one.
std::string MessageOf(const std::string &job) {
    const std::string head = "NACHRICHT  = ";
    const std::string tail = "ABSENDER   = 0171555\r\nEMPFAENGER = 0172999\r\nAB_UHRZEIT = \r\n";
    if (job.rfind(head, 0) != 0 || job.size() < tail.size() ||
        job.compare(job.size() - tail.size(), tail.size(), tail) != 0)
        return "";
    const std::size_t end = job.find("\r\n");
    return end + 2 + tail.size() == job.size() ? job.substr(head.size(), end - head.size()) : "";
}

// The gateway: takes (reads, then deletes) every job in `spool` until `stop`
// exists, then sweeps once more. One line per job in `log`: name and message.
[[noreturn]] void RunGateway(const std::string &spool, const std::string &stop, const std::string &log,
                             Gateway mode) {
    std::ofstream out(log);
    for (bool last = false; !last;) {
        last = fs::exists(stop);
        std::error_code error;
        for (const auto &entry : fs::directory_iterator(spool, error)) {
            const std::string name = entry.path().filename().string();
            if (!IsJobName(name))
                continue;
            const std::string job = PlainRead(entry.path().string()).value_or("");
            if (::unlink(entry.path().c_str()) == 0)
                out << name << ' ' << MessageOf(job) << '\n';
        }
        if (mode == Gateway::PollsEvery100ms && !last)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    out.flush();
    ::_exit(0);
}

// The path and reason the file layer gave for the last failure.
std::string FailureText() { return LastFileFailure().path + ": " + LastFileFailure().reason; }

// A desktop: sends its jobs through its mount and notes each outcome in
// `log`: job number, FileError code, then the job's name, or after a failure
// "-" and the path and reason the file layer gave.
[[noreturn]] void RunWriter(int writer, int jobs, const std::string &mount, const std::string &log) {
    ResetSharedState();
    RandSeed(writer % 2 == 0 ? SharedSeed : SharedSeed + static_cast<std::uint32_t>(writer));
    SettingsRecord.SpoolPath = ShortString(mount);
    SettingsRecord.SenderNumber = "0171555";
    std::ofstream out(log);
    for (int job = 0; job < jobs; ++job) {
        MessageText = ShortString("D" + std::to_string(writer) + " J" + std::to_string(job));
        Recipient = "0172999 Anna Berg";
        const FileError result = WriteJob();
        out << job << ' ' << static_cast<int>(result) << ' ';
        if (result == FileError::None)
            out << JobFileName.bytes() << '\n';
        else
            out << "- " << FailureText() << '\n';
    }
    out.flush();
    ::_exit(0);
}

class ManyDesktops : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ManyDesktops, EveryReportedJobArrivesOnceAndWholeAndNoFailureIsFalse) {
    const ShareMount share(GetParam().share, 3);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    const std::string work = share.WorkDir();
    const int desktops = GetParam().writers;
    const int jobs = JobsPerWriter(GetParam().share, desktops);

    const pid_t gateway = ::fork();
    ASSERT_GE(gateway, 0);
    if (gateway == 0)
        RunGateway(share.Export(), work + "/stop", work + "/gateway.log", GetParam().gateway);
    std::vector<pid_t> writers;
    for (int w = 0; w < desktops; ++w) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            RunWriter(w, jobs, share.Mount(w), work + "/writer" + std::to_string(w) + ".log");
        writers.push_back(writer);
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::ofstream(work + "/stop").flush();
    int status = 0;
    ASSERT_EQ(::waitpid(gateway, &status, 0), gateway);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // What the desktops said, per message.
    std::map<std::string, int> outcome;
    std::map<std::string, std::string> nameOf;
    std::map<std::string, int> reportsOfName;
    std::map<int, int> failures;
    std::map<int, std::string> firstReason;
    for (int w = 0; w < desktops; ++w) {
        std::istringstream lines(PlainRead(work + "/writer" + std::to_string(w) + ".log").value_or(""));
        int job = 0, code = 0;
        std::string name;
        while (lines >> job >> code >> name) {
            const std::string message = "D" + std::to_string(w) + " J" + std::to_string(job);
            outcome[message] = code;
            nameOf[message] = name;
            std::string reason;
            std::getline(lines, reason);
            if (code != 0) {
                ++failures[code];
                firstReason.emplace(code, message + reason);
            } else {
                ++reportsOfName[name];
            }
        }
    }
    ASSERT_EQ(outcome.size(), static_cast<std::size_t>(desktops * jobs));
    // What the gateway got.
    std::map<std::string, int> arrived;
    int halfVisible = 0;
    std::istringstream taken(PlainRead(work + "/gateway.log").value_or(""));
    for (std::string line; std::getline(taken, line);) {
        const std::string message = line.substr(line.find(' ') + 1);
        if (message.empty())
            ++halfVisible;
        else
            ++arrived[message];
    }
    int reported = 0, present = 0, lost = 0, overwritten = 0, duplicate = 0, falseFailures = 0;
    for (const auto &[message, code] : outcome) {
        const auto found = arrived.find(message);
        const int times = found == arrived.end() ? 0 : found->second;
        reported += code == 0;
        present += times > 0;
        lost += code == 0 && times == 0;
        // Lost under a name that another desktop reported too.
        overwritten += code == 0 && times == 0 && reportsOfName[nameOf[message]] > 1;
        duplicate += times > 1;
        falseFailures += code != 0 && times > 0;
    }
    std::vector<std::string> leftovers;
    for (const auto &entry : fs::directory_iterator(share.Export()))
        leftovers.push_back(entry.path().filename().string());

    std::ostringstream row;
    row << ShareName(GetParam().share) << ": reported " << reported << ", present " << present << ", lost "
        << lost << ", overwritten " << overwritten << ", duplicate " << duplicate << ", half-visible " << halfVisible << ", leftovers "
        << leftovers.size() << ", false failures " << falseFailures << ", failures";
    for (const auto &[code, count] : failures)
        row << ' ' << count << "x" << code << " (" << firstReason[code] << ")";
    std::cout << row.str() << std::endl;
    RecordProperty("counts", row.str());

    EXPECT_EQ(reported, desktops * jobs) << row.str();
    EXPECT_EQ(present, reported) << row.str();
    EXPECT_EQ(lost, 0) << row.str();
    EXPECT_EQ(overwritten, 0) << row.str();
    EXPECT_EQ(duplicate, 0) << row.str();
    EXPECT_EQ(halfVisible, 0) << row.str();
    EXPECT_EQ(falseFailures, 0) << row.str();
    EXPECT_EQ(leftovers, std::vector<std::string>{}) << row.str();
}

INSTANTIATE_TEST_SUITE_P(Shares, ManyDesktops,
                         ::testing::Values(Case{ShareKind::Local, Gateway::TakesAtOnce, 8},
                                           Case{ShareKind::Local, Gateway::PollsEvery100ms, 8},
                                           Case{ShareKind::Sshfs, Gateway::TakesAtOnce, 8},
                                           Case{ShareKind::Sshfs, Gateway::PollsEvery100ms, 8},
                                           Case{ShareKind::Fat, Gateway::TakesAtOnce, 8},
                                           Case{ShareKind::Fat, Gateway::PollsEvery100ms, 8},
                                           Case{ShareKind::Smb, Gateway::TakesAtOnce, 1},
                                           Case{ShareKind::Smb, Gateway::PollsEvery100ms, 1}),
                         Name);

namespace {

// Desktops started in the same hundredth of a second draw the same first name
// and race for its reservation. Rounds of such starts, each with a seed of its
// own, so that no round's names stand in the way of the next.
constexpr int FirstJobRounds = 40;
constexpr int FirstJobDesktops = 6;

// One desktop's first job, written at `start` (the monotonic clock is the same
// for every process); the exit code is the FileError, and after a failure
// `log` holds the path and reason the file layer gave.
[[noreturn]] void RunFirstJob(std::uint32_t seed, const std::string &mount,
                              std::chrono::steady_clock::time_point start, const std::string &log) {
    ResetSharedState();
    RandSeed(seed);
    SettingsRecord.SpoolPath = ShortString(mount);
    SettingsRecord.SenderNumber = "0171555";
    MessageText = "Hallo";
    Recipient = "0172999 Anna Berg";
    std::this_thread::sleep_until(start);
    const FileError result = WriteJob();
    if (result != FileError::None)
        std::ofstream(log) << FailureText();
    ::_exit(static_cast<int>(result));
}

class FirstJobs : public ::testing::TestWithParam<ShareKind> {};

} // namespace

TEST_P(FirstJobs, DesktopsThatDrawTheSameFirstNameEachGetTheirJobOut) {
    const ShareMount share(GetParam(), 3);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    std::map<int, int> failures;
    std::string firstFailure;
    for (int round = 0; round < FirstJobRounds; ++round) {
        const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        std::vector<pid_t> desktops;
        for (int d = 0; d < FirstJobDesktops; ++d) {
            const pid_t desktop = ::fork();
            ASSERT_GE(desktop, 0);
            if (desktop == 0)
                RunFirstJob(SharedSeed + static_cast<std::uint32_t>(round), share.Mount(d), start,
                            share.WorkDir() + "/failure" + std::to_string(d));
            desktops.push_back(desktop);
        }
        for (int d = 0; d < FirstJobDesktops; ++d) {
            int status = 0;
            ASSERT_EQ(::waitpid(desktops[d], &status, 0), desktops[d]);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0)
                continue;
            ++failures[WEXITSTATUS(status)];
            if (firstFailure.empty())
                firstFailure = PlainRead(share.WorkDir() + "/failure" + std::to_string(d)).value_or("");
        }
    }
    int jobs = 0;
    for (const auto &entry : fs::directory_iterator(share.Export()))
        jobs += IsJobName(entry.path().filename().string());
    std::ostringstream row;
    row << ShareName(GetParam()) << ": " << FirstJobRounds << " rounds of " << FirstJobDesktops
        << " desktops, jobs " << jobs << ", failures";
    for (const auto &[code, count] : failures)
        row << ' ' << count << "x" << code;
    if (!firstFailure.empty())
        row << " (" << firstFailure << ")";
    std::cout << row.str() << std::endl;
    EXPECT_EQ(failures, (std::map<int, int>{})) << row.str();
    EXPECT_EQ(jobs, FirstJobRounds * FirstJobDesktops) << row.str();
}

INSTANTIATE_TEST_SUITE_P(Shares, FirstJobs, ::testing::Values(ShareKind::Local, ShareKind::Sshfs, ShareKind::Smb),
                         ShareParamName);
