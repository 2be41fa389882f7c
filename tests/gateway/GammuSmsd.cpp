/*
 * Runs the real gammu-smsd as a child process on a configuration of its own and reads its folders
 * back as messages. The constructors make the folders and write the configuration; the start
 * passes that file to the program, and the destructor ends the process. Messages go in through
 * gammu-smsd-inject, which needs only the configuration, so they can be queued before the start.
 * What SMSD did is then learned from its log and from the backup files in its folders, polled
 * until they show the expected state.
 */
#include "GammuSmsd.h"

#include "FakeModem.h"
#include "support/TestDir.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Splits at the first " = ", so a later one stays part of the value; a line without it gives an
// empty string.
std::string Value(const std::string &line) {
    const std::size_t eq = line.find(" = ");
    return eq == std::string::npos ? std::string() : line.substr(eq + 3);
}

// Four hex digits make one UTF-16 unit: "00440065" gives 0x0044 and 0x0065, "De". A shorter rest
// at the end is dropped, and digits that are not hex make std::stoul throw.
std::u16string FromHex(const std::string &hex) {
    std::u16string text;
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4)
        text.push_back(static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16)));
    return text;
}

// One smsbackup file: the sections [SMSBackup000], [SMSBackup001] ... are the
// parts. While sending, SMSD writes the whole message again after each part,
// each copy beginning with Gammu's "; See <address> for more info" comment, so
// the last copy counts. (A text is written as comments too.)
SmsdMessage ReadBackup(const fs::path &path) {
    SmsdMessage message;
    message.file = path.filename().string();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // 14 is the length of " for more info". Clearing comes before the push, so the comment
        // line itself opens the new copy and the parts of earlier copies are not counted again.
        if (line.rfind("; See ", 0) == 0 && line.size() > 14 && line.compare(line.size() - 14, 14, " for more info") == 0)
            lines.clear();
        lines.push_back(line);
    }
    bool inSection = false;
    for (const std::string &line : lines) {
        if (!line.empty() && line.front() == '[') {
            inSection = true;
            // Each section header is one part, so [SMSBackup000] and [SMSBackup001] give 2.
            ++message.parts;
        } else if (inSection && line.rfind("Number = ", 0) == 0) {
            const std::string quoted = Value(line);
            message.number = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : quoted;
        } else if (inSection && line.rfind("Text", 0) == 0 && line.size() > 6 && std::isdigit(line[4])) {
            // The digit after "Text" keeps other keys with that beginning out. The pieces are
            // joined in file order, across sections too, which makes one text of all parts.
            message.text += FromHex(Value(line));
        } else if (inSection && line.rfind("Coding = ", 0) == 0) {
            // Compared by its beginning, so the rest of the value does not matter; with several
            // parts the last one decides.
            message.unicode = Value(line).rfind("Unicode", 0) == 0;
        }
    }
    return message;
}

} // namespace

// The lead byte gives the length, and each following byte adds six bits: C3 A9 becomes (0x03 << 6)
// | 0x29 = 0xE9. The input must be well-formed and within sequences of three bytes, since each
// character becomes exactly one unit.
std::u16string Utf16(const std::string &utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        unsigned value = length == 1 ? b : length == 2 ? (b & 0x1F) : (b & 0x0F);
        for (int k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(static_cast<char16_t>(value));
        i += length;
    }
    return out;
}

GammuSmsd::GammuSmsd(const std::string &dir, Keeping keeping) : dir_(dir), config_(dir + "/smsdrc") {
    // The empty name makes `dir` itself. This has to come before the configuration is opened,
    // because a file stream creates no directories.
    for (const char *folder : {"", "/phone", "/inbox", "/outbox", "/sent", "/error"})
        fs::create_directories(dir + folder);
    std::ofstream config(config_);
    config << "[gammu]\nmodel = dummy\nconnection = none\ndevice = " << dir << "/phone\n\n"
           << "[smsd]\nservice = files\ninboxpath = " << dir << "/inbox/\noutboxpath = " << dir << "/outbox/\n";
    if (keeping != KeepsNoSentMessages)
        config << "sentsmspath = " << dir << "/sent/\nerrorsmspath = " << dir << "/error/\n";
    if (keeping == KeepsSentMessagesAndReports)
        config << "deliveryreport = sms\ninboxformat = detail\nreceivefrequency = 1\n";
    config << "logfile = " << dir << "/smsd.log\ndebuglevel = 0\ncommtimeout = 1\n"
           << "sendtimeout = 10\nloopsleep = 1\nPIN = 1234\n";
}

void GammuSmsd::ReceiveReport(const std::string &number, int reference, std::time_t submitted,
                              const std::string &verdict) {
    std::tm local{};
    localtime_r(&submitted, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y%m%dT%H%M%S", &local);
    std::string text;
    for (const char c : verdict) {
        char hex[8];
        // One byte becomes one UTF-16 unit, "D" giving 0044, so the verdict has to be plain ASCII.
        // The cast to unsigned char keeps a negative char from printing as eight digits.
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        text += hex;
    }
    // The dummy phone keeps received messages as smsbackup files named by
    // their location in "sms/1"; written whole beside it before it gets its name.
    const std::string folder = dir_ + "/phone/sms/1";
    fs::create_directories(folder);
    // Takes the lowest free location: with 1 and 2 present the report becomes 3, and no earlier
    // one is overwritten.
    int location = 1;
    while (fs::exists(folder + "/" + std::to_string(location)))
        ++location;
    // The unnamed stream is closed at the end of this statement, so the contents are written out
    // before the rename.
    std::ofstream(dir_ + "/report.tmp") << "[SMSBackup000]\nPDU = Status_Report\nDateTime = " << when
                                       << "\nState = UnRead\nNumber = \"" << number << "\"\nText00 = " << text
                                       << "\nCoding = Default_No_Compression\nFolder = 1\nLength = "
                                       << verdict.size() << "\nClass = -1\nMessageReference = " << reference << "\n";
    fs::rename(dir_ + "/report.tmp", folder + "/" + std::to_string(location));
}

// Only the link's path is taken from `modem`, as text in the configuration; no reference to the
// object is kept.
GammuSmsd::GammuSmsd(const std::string &dir, const FakeModem &modem) : dir_(dir), config_(dir + "/smsdrc") {
    for (const char *folder : {"", "/inbox", "/outbox", "/sent", "/error"})
        fs::create_directories(dir + folder);
    // Debug level 1 adds the notices, among them "SMS sent on device" with
    // the modem's status code and reference. Battery, signal and network are
    // not asked before each send, and the modem is asked for new messages
    // every second.
    std::ofstream config(config_);
    config << "[gammu]\nmodel = at\nconnection = at\ndevice = " << modem.Link() << "\n\n"
           << "[smsd]\nservice = files\ninboxpath = " << dir << "/inbox/\ninboxformat = detail\n"
           << "outboxpath = " << dir << "/outbox/\nsentsmspath = " << dir << "/sent/\n"
           << "errorsmspath = " << dir << "/error/\ndeliveryreport = sms\n"
           << "logfile = " << dir << "/smsd.log\ndebuglevel = 1\ncommtimeout = 1\nsendtimeout = 10\n"
           << "receivefrequency = 1\nloopsleep = 1\ncheckbattery = 0\nchecksignal = 0\nchecknetwork = 0\n"
           << "PIN = 1234\n";
}

GammuSmsd::~GammuSmsd() {
    // Without a started process pid_ is -1, and kill(-1) would signal every process this user may
    // signal. Waiting afterwards leaves no zombie.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool GammuSmsd::Installed() {
    return access("/usr/bin/gammu-smsd", X_OK) == 0 && access("/usr/bin/gammu-smsd-inject", X_OK) == 0;
}

// Call it once per object, as pid_ holds a single process. If the fork or the exec fails, the log
// line does not appear and the result is false after ten seconds.
bool GammuSmsd::Start() {
    pid_ = fork();
    if (pid_ == 0) {
        execl("/usr/bin/gammu-smsd", "gammu-smsd", "-c", config_.c_str(), static_cast<char *>(nullptr));
        // _exit skips the exit handlers and stream buffers copied from the test process.
        _exit(127);
    }
    // Up when its log says the phone is connected.
    return WaitUntil(10, [this] { return LogText().find("Starting phone communication") != std::string::npos; });
}

// A log that does not exist yet reads as an empty string, which lets Start poll from the first
// moment.
std::string GammuSmsd::LogText() const {
    std::ifstream log(Log());
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

// Finds the new file by comparing the outbox before and after. Queue before Start: a running SMSD
// may take the file away before the second look, and the result would be "".
std::string GammuSmsd::Inject(const std::string &number, const std::string &text) const {
    const auto before = TestDir::Entries(Outbox());
    const pid_t child = fork();
    if (child == 0) {
        // What it says of SMSD's configuration is of no interest here.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl("/usr/bin/gammu-smsd-inject", "gammu-smsd-inject", "-c", config_.c_str(), "TEXT", number.c_str(),
              "-text", text.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    waitpid(child, nullptr, 0);
    for (const std::string &name : TestDir::Entries(Outbox()))
        if (std::find(before.begin(), before.end(), name) == before.end())
            return name;
    return std::string();
}

bool GammuSmsd::WaitForSent(std::size_t count, int seconds) const {
    // The queue must be empty as well: with two messages queued and one sent, even a `count` of 1
    // is not yet reached.
    return WaitUntil(seconds, [this, count] { return Messages(Sent()).size() >= count && Messages(Outbox()).empty(); });
}

std::vector<SmsdMessage> GammuSmsd::Messages(const std::string &folder) {
    std::vector<SmsdMessage> messages;
    std::vector<fs::path> paths;
    for (const auto &entry : fs::directory_iterator(folder))
        paths.push_back(entry.path());
    // Directory iteration has no fixed order; sorting by path makes index 0 the first file by
    // name.
    std::sort(paths.begin(), paths.end());
    for (const auto &path : paths)
        messages.push_back(ReadBackup(path));
    return messages;
}
