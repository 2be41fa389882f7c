/*
 * Turns the command line into GatewayOptions in one pass from left to right, where an option given
 * twice keeps its last value. HasName recognises an option in either spelling, and only then may
 * TakeValue fetch the value, moving the loop's index on when it is the next argument. Options with
 * numbers are looked up in the table NumberOptions, which holds their bounds and where the number
 * goes. The first mistake ends the pass with a text in `problem`; help and version end it with one
 * in `info`.
 */
#include "gateway/Options.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr const char *Usage =
    "Aufruf: quirlpost-gateway [--once] [--smsdrc DATEI] [--log-dir VERZEICHNIS] [--rescan SEKUNDEN] "
    "[--give-up SEKUNDEN] [--keep-days TAGE] [--report-wait SEKUNDEN] SPOOLVERZEICHNIS";

// The value of an option given as "--name value" or "--name=value".
bool TakeValue(std::string_view name, int argc, char **argv, int &i, std::string &value) {
    const std::string_view arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc)
            return false;
        // Moves the caller's loop index past the value, so that in "--rescan 30" the 30 is not
        // taken for the spool directory.
        value = argv[++i];
        return true;
    }
    // Relies on HasName having matched: "--rescan=30" is cut after 8 + 1 characters, which leaves
    // "30".
    value = std::string(arg.substr(name.size() + 1));
    return true;
}

// The '=' must follow the name directly, so "--rescanning" is not taken for "--rescan".
bool HasName(std::string_view arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=');
}

std::optional<GatewayOptions> MissingValue(std::string_view option, std::string &problem) {
    problem = "Option " + std::string(option) + " ohne Wert\n" + Usage;
    return std::nullopt;
}

// A whole number (of seconds or days) from `lowest` to `highest`, or nothing.
std::optional<long> WholeNumber(const std::string &value, long lowest, long highest) {
    char *end = nullptr;
    const long seconds = std::strtol(value.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "30s" fails at `*end`. An empty text
    // would pass that test and be read as 0, hence its own check. A number too large for long
    // comes back as the type's limit and fails the bounds.
    if (value.empty() || *end != '\0' || seconds < lowest || seconds > highest)
        return std::nullopt;
    return seconds;
}

// The options that take a whole number: their bounds, what a wrong value is
// told, and where the number goes.
struct NumberOption {
    std::string_view name;
    long lowest;
    long highest;
    const char *expects;
    void (*set)(GatewayOptions &options, long value);
};

// ParseOptions checks the bounds before it calls `set`, so the casts to int lose nothing: the
// largest values that reach them are 3600 and 3650.
constexpr NumberOption NumberOptions[] = {
    {"--rescan", 1, 3600, "1 bis 3600 Sekunden",
     [](GatewayOptions &options, long value) { options.rescanSeconds = static_cast<int>(value); }},
    {"--give-up", 1, 30L * 24 * 3600, "1 bis 2592000 Sekunden (30 Tage)",
     [](GatewayOptions &options, long value) { options.giveUpSeconds = value; }},
    {"--keep-days", 0, 3650, "0 (für immer) bis 3650 Tage",
     [](GatewayOptions &options, long value) { options.keepDays = static_cast<int>(value); }},
    {"--report-wait", 1, 30L * 24 * 3600, "1 bis 2592000 Sekunden (30 Tage)",
     [](GatewayOptions &options, long value) { options.reportWaitSeconds = value; }},
};

const NumberOption *NumberOptionNamed(std::string_view arg) {
    for (const NumberOption &option : NumberOptions)
        if (HasName(arg, option.name))
            return &option;
    return nullptr;
}

} // namespace

std::optional<GatewayOptions> ParseOptions(int argc, char **argv, std::string &problem, std::string &info) {
    GatewayOptions options;
    bool haveSpool = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            info = Usage;
            return std::nullopt;
        }
        if (arg == "--version") {
            info = "quirlpost-gateway " QUIRLPOST_VERSION;
            return std::nullopt;
        }
        if (arg == "--once") {
            options.once = true;
        } else if (HasName(arg, "--smsdrc")) {
            if (!TakeValue("--smsdrc", argc, argv, i, value) || value.empty())
                return MissingValue(arg, problem);
            options.smsdrc = value;
        } else if (HasName(arg, "--log-dir")) {
            if (!TakeValue("--log-dir", argc, argv, i, value) || value.empty())
                return MissingValue(arg, problem);
            options.logDir = value;
        } else if (const NumberOption *number = NumberOptionNamed(arg)) {
            if (!TakeValue(number->name, argc, argv, i, value))
                return MissingValue(arg, problem);
            const auto parsed = WholeNumber(value, number->lowest, number->highest);
            if (!parsed) {
                problem = std::string(number->name) + " erwartet " + number->expects;
                return std::nullopt;
            }
            number->set(options, *parsed);
        } else if (!arg.empty() && arg.front() == '-' && arg != "-") {
            problem = "unbekannte Option " + std::string(arg) + "\n" + Usage;
            return std::nullopt;
        } else if (!haveSpool && !arg.empty()) {
            options.spoolDir = std::string(arg);
            haveSpool = true;
        } else {
            problem = std::string(haveSpool ? "mehr als ein Spoolverzeichnis\n" : "leeres Spoolverzeichnis\n") + Usage;
            return std::nullopt;
        }
    }
    if (!haveSpool) {
        problem = std::string("kein Spoolverzeichnis\n") + Usage;
        return std::nullopt;
    }
    // Waits until the loop is done, as the spool directory may come after the options: for
    // "/srv/spool" the folder becomes "/srv/spool/log".
    if (options.logDir.empty())
        options.logDir = options.spoolDir + "/log";
    return options;
}
