#pragma once
// Looks of the gateway on a clock of the test's choice (libfaketime), in
// Berlin's local time; files keep their real times, which the test sets.

#include "GatewayRun.h"
#include "Preload.h"

#include <string>
#include <unistd.h>
#include <vector>

class FakeClock {
public:
    static bool Installed() { return access(Library, R_OK) == 0; }

    // A look by the gateway at `at` ("2027-01-04 22:01"), local time.
    static GatewayExit Look(const std::vector<std::string> &args, const std::string &at) {
        std::vector<std::string> environment = Preloading(Library);
        environment.insert(environment.end(), {"FAKETIME=@" + at + ":00", "NO_FAKE_STAT=1",
                                               "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=Europe/Berlin"});
        return RunGatewayWith(environment, args);
    }

    // A look by the gateway `days` days from now.
    static GatewayExit DaysLater(const std::vector<std::string> &args, int days) {
        std::vector<std::string> environment = Preloading(Library);
        environment.insert(environment.end(), {"FAKETIME=+" + std::to_string(days) + "d", "NO_FAKE_STAT=1",
                                               "FAKETIME_DONT_FAKE_MONOTONIC=1"});
        return RunGatewayWith(environment, args);
    }

private:
    static constexpr const char *Library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
};
