#pragma once
// The command line: quirlpost-gateway [--once] [--smsdrc FILE] [--log-dir DIR]
// [--rescan SECONDS] [--give-up SECONDS] [--keep-days DAYS] [--report-wait SECONDS] SPOOL_DIR,
// and the exit codes the program ends with.

#include <optional>
#include <string>

struct GatewayOptions {
    std::string spoolDir;
    std::string smsdrc = "/etc/gammu-smsdrc";
    std::string logDir; // the folder "log" in the spool directory when not given
    bool once = false;
    // Seconds between two full rescans of the spool; 0 chooses by
    // the file system: 5 on a network mount, 60 otherwise.
    int rescanSeconds = 0;
    // Seconds from a job's due moment after which a job that SMSD still does
    // not take goes to "fehler": a day, by default.
    long giveUpSeconds = 24L * 3600;
    // Days a finished job stays in "erledigt" or "fehler" before it is
    // removed; 0 keeps them for ever.
    int keepDays = 30;
    // Seconds after sending within which a delivery report is awaited; a
    // message without one by then counts as "Zustellung unbekannt": two days,
    // as long as networks commonly keep trying to deliver.
    long reportWaitSeconds = 2L * 24 * 3600;
};

enum ExitCode {
    ExitDone = 0,          // stopped by SIGTERM or SIGINT, or --once handled every due job
    ExitJobsLeft = 1,      // --once: SMSD did not take every due job, or one it holds could not be
                           // moved into "erledigt" (they wait in "in-arbeit"), or a due job could
                           // not be read or locked (it stays where it is)
    ExitUsage = 2,         // wrong command line
    ExitSpoolUnusable = 3, // --once: the spool directory or a folder in it cannot be used
};

// The options, or nothing with the reason in `problem`; `--help` and
// `--version` are reported through `info`.
std::optional<GatewayOptions> ParseOptions(int argc, char **argv, std::string &problem, std::string &info);
