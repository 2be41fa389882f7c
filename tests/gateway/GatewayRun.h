#pragma once
// The real quirlpost-gateway as a child process: run to its end (--once) or
// started in the background and stopped by a signal. Its standard error goes
// to a file that the test reads.

#include "AsUser.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct GatewayExit {
    int code = -1;
    std::string log; // standard error
};

// Runs quirlpost-gateway with `args` and waits for its end.
GatewayExit RunGateway(const std::vector<std::string> &args);
// The same with the variables `environment` ("NAME=value") set for it.
GatewayExit RunGatewayWith(const std::vector<std::string> &environment, const std::vector<std::string> &args);
// The same as the user `who` (a service user), where `who` is given.
GatewayExit RunGatewayAs(const Identity *who, const std::vector<std::string> &environment,
                         const std::vector<std::string> &args);

class GatewayProcess {
public:
    // Starts quirlpost-gateway with `args`, as `who` where given and with the
    // variables `environment`; its standard error is appended to `logFile`.
    GatewayProcess(const std::vector<std::string> &args, const std::string &logFile,
                   const Identity *who = nullptr, const std::vector<std::string> &environment = {});
    ~GatewayProcess();
    GatewayProcess(const GatewayProcess &) = delete;
    GatewayProcess &operator=(const GatewayProcess &) = delete;

    pid_t Pid() const { return pid_; }
    // Sends `signal` and waits for the end; the exit code, or 128 + signal.
    int Stop(int signal);
    // Waits for the end without a signal.
    int Wait() { return Stop(0); }

private:
    pid_t pid_ = -1;
};

// The CPU time the process `pid` has used so far, in seconds.
double CpuSeconds(pid_t pid);

// The lines of `text` that contain `part`.
std::size_t CountLines(const std::string &text, const std::string &part);
