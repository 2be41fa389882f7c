/*
 * Runs the modem script as a child process for as long as the object lives, and answers questions
 * about it from its log. The constructor starts the child and waits for its link, and the
 * destructor ends it. Each query reads the log file afresh, so an answer covers only what had been
 * written by then.
 */
#include "FakeModem.h"

#include "support/WaitUntil.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

FakeModem::FakeModem(const std::string &link, const std::string &log, const Options &options)
    : link_(link), log_(log) {
    std::vector<std::string> args = {"/usr/bin/python3", FAKE_MODEM_SCRIPT, "--link", link, "--log", log};
    if (!options.failNumber.empty())
        args.insert(args.end(), {"--fail-number", options.failNumber, "--fail-code", std::to_string(options.failCode)});
    if (options.reportAfter >= 0)
        args.insert(args.end(), {"--report-after", std::to_string(options.reportAfter), "--report-status",
                                 options.reportFailed ? "failed" : "delivered"});
    // These pointers lead into the strings of `args`, which must stay unchanged until execv.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Up once the link to its terminal stands (it is made last, in one rename).
    up_ = pid_ > 0 && WaitUntil(10, [this] {
              struct stat st {};
              return lstat(link_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
          });
}

FakeModem::~FakeModem() {
    // After a failed fork pid_ is -1, and kill(-1) would signal every process this user may
    // signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string FakeModem::Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FakeModem::LinesStarting(const std::string &start) const {
    std::istringstream lines(Log());
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        // Each line begins with the time of day and a space.
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, start.size(), start) == 0)
            found.push_back(line.substr(space + 1 + start.size()));
    }
    return found;
}

int FakeModem::MessagesTo(const std::string &number) const {
    return static_cast<int>(LinesStarting("-- message to " + number + ": ").size());
}

int FakeModem::ReferenceTo(const std::string &number) const {
    int reference = -1;
    // Later lines overwrite earlier ones, so the last reference wins.
    for (const std::string &rest : LinesStarting("-- message to " + number + ": reference "))
        reference = std::stoi(rest);
    return reference;
}

std::string FakeModem::ReportedSubmitTime(int reference) const {
    const std::string mark = ", submitted ";
    // The space after the number keeps reference 1 from matching 12.
    for (const std::string &rest : LinesStarting("-- status report for reference " + std::to_string(reference) + " ")) {
        const std::size_t at = rest.find(mark);
        // 15 characters: eight for the date, "T", six for the time.
        if (at != std::string::npos)
            return rest.substr(at + mark.size(), 15);
    }
    return std::string();
}
