/*
 * Starts the real gateway as a child process and reports how it ended. The three Run functions
 * come together in RunGatewayAs, which waits for the child and returns its exit code with what it
 * wrote to standard error. GatewayProcess instead leaves the child running until Stop or the
 * destructor ends and reaps it.
 */
#include "GatewayRun.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t Spawn(const std::vector<std::string> &args, const std::string &logFile, bool append,
            const std::vector<std::string> &environment = {}, const Identity *who = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        // putenv keeps the pointer itself; the strings last until execv, and the test's own
        // environment stays unchanged because this is the child.
        for (const std::string &variable : environment)
            putenv(const_cast<char *>(variable.c_str()));
        // Opened before Become, so with the test's own rights and not those of `who`.
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
        dup2(log, 2);
        // _exit skips the exit handlers and stdio buffers that fork copied from the test. 126
        // means the change of user failed, 127 that execv did.
        if (who != nullptr && !Become(*who))
            _exit(126);
        std::vector<char *> argv{const_cast<char *>(QUIRLPOST_GATEWAY_EXE)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(QUIRLPOST_GATEWAY_EXE, argv.data());
        _exit(127);
    }
    return pid;
}

// A child killed by SIGKILL, signal 9, gives 137.
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

GatewayExit RunGateway(const std::vector<std::string> &args) { return RunGatewayWith({}, args); }

GatewayExit RunGatewayWith(const std::vector<std::string> &environment, const std::vector<std::string> &args) {
    return RunGatewayAs(nullptr, environment, args);
}

GatewayExit RunGatewayAs(const Identity *who, const std::vector<std::string> &environment,
                         const std::vector<std::string> &args) {
    char logFile[] = "/tmp/quirlpost-gateway-log-XXXXXX";
    close(mkstemp(logFile));
    const pid_t pid = Spawn(args, logFile, false, environment, who);
    int status = 0;
    waitpid(pid, &status, 0);
    GatewayExit result;
    result.code = ExitCode(status);
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    result.log = text.str();
    unlink(logFile);
    return result;
}

GatewayProcess::GatewayProcess(const std::vector<std::string> &args, const std::string &logFile,
                               const Identity *who, const std::vector<std::string> &environment)
    : pid_(Spawn(args, logFile, true, environment, who)) {}

GatewayProcess::~GatewayProcess() {
    // Stop leaves pid_ at -1, and kill would take -1 as every process it may signal.
    if (pid_ > 0)
        Stop(SIGKILL);
}

int GatewayProcess::Stop(int signal) {
    // Signal 0 delivers nothing, which is how Wait comes to wait for the child's own end.
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return ExitCode(status);
}

double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanoseconds = 0;
    // The first field is the time spent on the CPU; if it cannot be read, the result is 0.
    stat >> nanoseconds;
    return static_cast<double>(nanoseconds) / 1e9;
}

// A line counts once however often it contains `part`.
std::size_t CountLines(const std::string &text, const std::string &part) {
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos;
    return count;
}
