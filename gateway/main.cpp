// quirlpost-gateway: hands the send jobs of the Quirlpost desktop program to
// Gammu SMSD. See the manual page for options, folders and exit codes.

#include "gateway/Gateway.h"
#include "gateway/GatewayLog.h"

#include <csignal>
#include <cstdio>

int main(int argc, char **argv) {
    std::string problem, info;
    const auto options = ParseOptions(argc, argv, problem, info);
    if (!options) {
        if (!info.empty()) {
            std::puts(info.c_str());
            return ExitDone;
        }
        LogEvent("quirlpost-gateway: " + problem);
        return ExitUsage;
    }
    // A closed standard error must not end the gateway in the middle of a job.
    std::signal(SIGPIPE, SIG_IGN);
    return RunGateway(*options);
}
