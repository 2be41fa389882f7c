// Time per job on a spool share: share_bench SPOOL JOBS writes JOBS jobs into
// SPOOL one after the other with the program's own job writer, taking each one
// away again untimed, so that the jobs already waiting there stay as many as
// bench/shares put there. Prints the first job (it alone looks through the
// directory for what killed writers left), the median and the 90th percentile
// of the others, in milliseconds.

#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/JobWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: share_bench SPOOL JOBS\n");
        return 2;
    }
    const std::string spool = argv[1];
    const int jobs = std::atoi(argv[2]);
    if (jobs < 2 || spool.size() > 200) {
        std::fprintf(stderr, "share_bench: at least 2 jobs, a spool path up to 200 bytes\n");
        return 2;
    }
    RandSeed(static_cast<std::uint32_t>(::getpid()));
    SettingsRecord.SpoolPath = ShortString(spool);
    SettingsRecord.SenderNumber = "0171555";
    MessageText = "Hallo, bis heute Abend! -- Gruss";
    std::vector<double> milliseconds;
    for (int job = 0; job < jobs; ++job) {
        Recipient = "0172999 Anna Berg";
        const auto start = std::chrono::steady_clock::now();
        const FileError result = WriteJob();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (result != FileError::None) {
            std::fprintf(stderr, "share_bench: job %d failed (%d)\n", job, static_cast<int>(result));
            return 1;
        }
        milliseconds.push_back(took.count());
        ::unlink((spool + "/" + JobFileName.bytes()).c_str());
    }
    const double first = milliseconds.front();
    std::vector<double> others(milliseconds.begin() + 1, milliseconds.end());
    std::sort(others.begin(), others.end());
    std::printf("%.2f %.2f %.2f\n", first, others[others.size() / 2], others[others.size() * 9 / 10]);
    return 0;
}
