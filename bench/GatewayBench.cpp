// quirlpost-gateway with 10,000 jobs waiting when it starts: time until all are
// in the queue of a Gammu SMSD (files service, not running), per job; the
// gateway's peak memory for 1,000 and for 10,000 jobs; and its CPU time over
// 20 idle seconds with one job waiting for a later time.
// Usage: gateway_bench [JOBS]

#include <chrono>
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

// Without --once the gateway stays running beside its one waiting job until SIGTERM ends it. The
// result includes the CPU time of its start-up.
double IdleCpuSeconds(const fs::path &dir, const std::string &smsdrc, int seconds) {
    std::ofstream(dir / "spool/9999.SMS", std::ios::binary)
        << "NACHRICHT  = spaeter\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = 23:59\r\n";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open("/dev/null", O_WRONLY), 2);
        execl(QUIRLPOST_GATEWAY_EXE, "quirlpost-gateway", "--smsdrc", smsdrc.c_str(), (dir / "spool").c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // User and system time together: 12,000 and 3,000 microseconds give 0.015 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    const int jobs = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path dir = fs::temp_directory_path() / ("quirlpost-gateway-bench-" + std::to_string(getpid()));
    const Run small = RunOnce(dir, MakeSpool(dir, jobs / 10));
    const Run large = RunOnce(dir, MakeSpool(dir, jobs));
    std::size_t queued = 0;
    // Counted before the idle measurement, whose MakeSpool empties the outbox.
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir / "smsd/outbox"))
        ++queued;
    // 25 s for 10,000 jobs would print as 2.50 ms per job.
    std::printf("%d jobs: %.1f s until all are in the SMSD queue, %.2f ms per job, %zu queued\n", jobs,
                large.seconds, large.seconds * 1000 / jobs, queued);
    std::printf("peak memory: %ld KiB with %d jobs, %ld KiB with %d jobs\n", small.maxRssKiB, jobs / 10,
                large.maxRssKiB, jobs);
    std::printf("idle: %.3f s CPU in 20 s with one job waiting for 23:59\n", IdleCpuSeconds(dir, MakeSpool(dir, 0), 20));
    fs::remove_all(dir);
    return 0;
}
