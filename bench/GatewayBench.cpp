// quirlpost-gateway with 10,000 jobs waiting when it starts: time until all are
// in the queue of a Gammu SMSD (files service, not running), per job; the
// gateway's peak memory for 1,000 and for 10,000 jobs; and its CPU time over
// 20 idle seconds with one job waiting for a later time; and the CPU time of
// one look (one new job) with 2,500, 10,000 and 40,000 jobs waiting.
// Usage: gateway_bench [JOBS], or gateway_bench looks for the looks alone.

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long maxRssKiB = 0;
};

// Starts from an empty directory each time, so no job, queue entry or result of an earlier run is
// counted again. Returns the path of the smsdrc it wrote, which the gateway needs on its command
// line.
std::string MakeSpool(const fs::path &dir, int jobs) {
    fs::remove_all(dir);
    for (const char *sub : {"spool", "smsd/outbox", "smsd/sent", "smsd/inbox", "smsd/error"})
        fs::create_directories(dir / sub);
    // The unnamed stream closes at the end of the statement, so the file is complete before a
    // gateway starts.
    std::ofstream(dir / "smsd/smsdrc") << "[gammu]\nmodel = dummy\nconnection = none\ndevice = " << (dir / "smsd").string()
                                       << "\n[smsd]\nservice = files\nPIN = 1234\noutboxpath = "
                                       << (dir / "smsd/outbox/").string() << "\nsentsmspath = "
                                       << (dir / "smsd/sent/").string() << "\ninboxpath = "
                                       << (dir / "smsd/inbox/").string() << "\nerrorsmspath = "
                                       << (dir / "smsd/error/").string() << "\n";
    // File names and recipients both follow the index: job 7 becomes 10007.SMS for 4900000007. The
    // LL suffix keeps that sum in 64 bits. The escape \x81 ends before the m, which is no hex
    // digit, so exactly one non-ASCII byte is written.
    for (int i = 0; i < jobs; ++i)
        std::ofstream(dir / "spool" / (std::to_string(10000 + i) + ".SMS"), std::ios::binary)
            << "NACHRICHT  = Auftrag " << i << " mit \x81mlaut\r\nABSENDER   = 0815\r\nEMPFAENGER = "
            << 4900000000LL + i << "\r\nAB_UHRZEIT = \r\n";
    return (dir / "smsd/smsdrc").string();
}

// The time runs from before the fork until the process is reaped, so it includes the gateway's own
// start and exit.
Run RunOnce(const fs::path &dir, const std::string &smsdrc) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open("/dev/null", O_WRONLY), 2);
        execl(QUIRLPOST_GATEWAY_EXE, "quirlpost-gateway", "--once", "--smsdrc", smsdrc.c_str(),
              (dir / "spool").c_str(), static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers the child
        // copied from the benchmark.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child alone; RUSAGE_CHILDREN would give the largest peak of all children
    // reaped so far.
    wait4(pid, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKiB = usage.ru_maxrss;
    return run;
}

// A job that waits until `at` ("HH:MM").
void WriteWaitingJob(const fs::path &file, const std::string &at) {
    std::ofstream(file, std::ios::binary) << "NACHRICHT  = spaeter\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\n"
                                          << "AB_UHRZEIT = " << at << "\r\n";
}

// quirlpost-gateway watching the spool in `dir`, its log thrown away.
pid_t StartGateway(const fs::path &dir, const std::string &smsdrc) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open("/dev/null", O_WRONLY), 2);
        execl(QUIRLPOST_GATEWAY_EXE, "quirlpost-gateway", "--smsdrc", smsdrc.c_str(), (dir / "spool").c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

double IdleCpuSeconds(const fs::path &dir, const std::string &smsdrc, int seconds) {
    WriteWaitingJob(dir / "spool/9999.SMS", "23:59");
    const pid_t pid = StartGateway(dir, smsdrc);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time a process has had so far, in nanoseconds as the scheduler
// counts it (the first field of /proc/<pid>/schedstat).
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanoseconds = 0;
    stat >> nanoseconds;
    return static_cast<double>(nanoseconds) / 1e9;
}

// CPU seconds of one look with `waiting` jobs waiting for a time twelve hours
// ahead: the gateway is started, its first look reads them all, then twenty new
// waiting jobs each make a look of their own.
double LookCpuSeconds(const fs::path &dir, int waiting) {
    const std::string smsdrc = MakeSpool(dir, 0);
    const std::time_t later = std::time(nullptr) + 12 * 3600;
    std::tm local{};
    localtime_r(&later, &local);
    char at[8];
    std::strftime(at, sizeof at, "%H:%M", &local);
    for (int i = 0; i < waiting; ++i)
        WriteWaitingJob(dir / "spool" / (std::to_string(100000 + i) + ".SMS"), at);
    const pid_t pid = StartGateway(dir, smsdrc);
    // The first look is over once the CPU time stands (nearly) still for a second.
    double before = -1;
    for (double now = CpuSeconds(pid); now - before > 0.001; now = CpuSeconds(pid)) {
        before = now;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    constexpr int Looks = 20;
    for (int i = 0; i < Looks; ++i) {
        WriteWaitingJob(dir / "spool" / (std::to_string(900000 + i) + ".SMS"), at);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const double after = CpuSeconds(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return (after - before) / Looks;
}

} // namespace

int main(int argc, char **argv) {
    const bool looksAlone = argc > 1 && std::string(argv[1]) == "looks";
    const int jobs = argc > 1 && !looksAlone ? std::atoi(argv[1]) : 10000;
    const fs::path dir = fs::temp_directory_path() / ("quirlpost-gateway-bench-" + std::to_string(getpid()));
    for (const int waiting : {2500, 10000, 40000})
        std::printf("one look with %d jobs waiting: %.5f s CPU\n", waiting, LookCpuSeconds(dir, waiting));
    if (looksAlone) {
        fs::remove_all(dir);
        return 0;
    }
    const Run small = RunOnce(dir, MakeSpool(dir, jobs / 10));
    const Run large = RunOnce(dir, MakeSpool(dir, jobs));
    std::size_t queued = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir / "smsd/outbox"))
        ++queued;
    std::printf("%d jobs: %.1f s until all are in the SMSD queue, %.2f ms per job, %zu queued\n", jobs,
                large.seconds, large.seconds * 1000 / jobs, queued);
    std::printf("peak memory: %ld KiB with %d jobs, %ld KiB with %d jobs\n", small.maxRssKiB, jobs / 10,
                large.maxRssKiB, jobs);
    std::printf("idle: %.3f s CPU in 20 s with one job waiting for 23:59\n", IdleCpuSeconds(dir, MakeSpool(dir, 0), 20));
    fs::remove_all(dir);
    return 0;
}
