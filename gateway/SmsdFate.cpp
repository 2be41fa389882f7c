#include "gateway/SmsdFate.h"

#include "gateway/SmsdMessageFile.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/TextFile.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How much of the end of SMSD's log is read for a reason: many hours of a
// busy SMSD at its default level.
constexpr off_t LogTailBytes = 1 << 20;
// How often, 100 ms apart, a try under way is waited for before the next look.
constexpr int TryWaits = 10;

std::optional<struct stat> RegularFile(const std::string &path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info;
}

} // namespace

const SmsdLog::Tries &SmsdLog::Of(const std::string &logFile, const std::string &id) {
    static const Tries none;
    const FileDescriptor file(logFile.empty() ? -1
                                              : open(logFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                                                                          O_CLOEXEC));
    struct stat info {};
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        read_.reset();
        byId_.clear();
        return none;
    }
    if (file_ != logFile || !read_ || *read_ != IdentityOf(info))
        Read(file.get(), info);
    file_ = logFile;
    const auto found = byId_.find(id);
    return found == byId_.end() ? none : found->second;
}

void SmsdLog::Read(int fd, const struct stat &info) {
    byId_.clear();
    read_ = IdentityOf(info);
    if (info.st_size > LogTailBytes)
        lseek(fd, info.st_size - LogTailBytes, SEEK_SET);
    const auto bytes = ReadOpenFile(fd, static_cast<std::size_t>(LogTailBytes));
    if (!bytes)
        return;
    const std::string_view log(bytes->data(), std::min(bytes->size, static_cast<std::size_t>(LogTailBytes)));
    constexpr std::string_view NewMessage = "New message to send: ";
    constexpr std::string_view Status = " status=";
    // SMSD sends one message at a time and starts each try with "New message
    // to send: <id>": the lines up to the next such line are that try's.
    Tries *current = nullptr;
    bool failedThisTry = false;
    std::string status;
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = log.find('\n', start);
        if (end == std::string_view::npos)
            end = log.size();
        std::string_view line = log.substr(start, end - start);
        start = end + 1;
        // "<date> <time> gammu-smsd[<pid>]: <what>"
        const std::size_t said = line.find("]: ");
        if (said == std::string_view::npos)
            continue;
        line = line.substr(said + 3);
        if (line.substr(0, NewMessage.size()) == NewMessage) {
            current = &byId_[std::string(line.substr(NewMessage.size()))];
            current->lastFailed = false;
            failedThisTry = false;
            status.clear();
        } else if (!current) {
            continue;
        } else if (line.rfind("SMS sent on device", 0) == 0 && line.find(Status) != std::string_view::npos) {
            const std::string_view code = line.substr(line.find(Status) + Status.size());
            status = std::string(code.substr(0, code.find(',')));
        } else if (line.find("Error") != std::string_view::npos) {
            current->reason = std::string(line) + (status.empty() || status == "0" ? "" : ", Sendestatus " + status);
            if (!failedThisTry)
                ++current->failed;
            failedThisTry = true;
            current->lastFailed = true;
        }
    }
}

namespace {

// Sent or failed as the folders show it now; nothing while it is in neither.
std::optional<SmsdFate> Finished(const SmsdSetup &setup, const std::string &id, SmsdLog &log) {
    SmsdFate fate;
    if (const auto sent = RegularFile(setup.sent + "/" + id)) {
        fate.state = SmsdFate::State::Sent;
        // The move into the folder is the moment of sending.
        fate.when = sent->st_ctime;
        if (const auto message = ReadSmsdMessageFile(setup.sent + "/" + id))
            fate.references = message->references;
        return fate;
    }
    if (const auto failed = RegularFile(setup.error + "/" + id)) {
        fate.state = SmsdFate::State::Failed;
        fate.when = failed->st_ctime;
        fate.reason = log.Of(setup.logFile, id).reason;
        return fate;
    }
    return std::nullopt;
}

} // namespace

std::string WhyFatesUnknown(const SmsdSetup &setup) {
    if (!setup.files)
        return "SMSD läuft nicht mit dem Dienst \"files\"";
    if (setup.sent.empty())
        return "SMSD behält gesendete Nachrichten nicht (sentsmspath)";
    if (setup.error.empty() || setup.error == setup.sent)
        return "SMSD legt aufgegebene Nachrichten nicht in einen eigenen Ordner (errorsmspath)";
    return std::string();
}

std::string WhyReportsUnknown(const SmsdSetup &setup) {
    const std::string unknown = WhyFatesUnknown(setup);
    if (!unknown.empty())
        return unknown;
    if (!setup.deliveryReports)
        return "SMSD fordert keine Zustellberichte an (deliveryreport = sms)";
    if (setup.inbox.empty() || !setup.inboxDetailed)
        return "SMSD legt Zustellberichte nicht im Format \"detail\" ab (inboxpath, inboxformat = detail)";
    return std::string();
}

SmsdFate FateOf(const SmsdSetup &setup, const std::string &id, SmsdLog &log) {
    SmsdFate fate;
    if (!WhyFatesUnknown(setup).empty() || id.empty() || id.find('/') != std::string::npos)
        return fate;
    if (auto finished = Finished(setup, id, log))
        return *finished;
    if (RegularFile(setup.outbox + "/" + id)) {
        SmsdLog::Tries tries = log.Of(setup.logFile, id);
        // SMSD starts its tries as the clock turns a second, as the gateway
        // looks: a try under way is over within moments.
        for (int wait = 0; wait < TryWaits && tries.failed >= FailedTriesToGiveUp && !tries.lastFailed; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            tries = log.Of(setup.logFile, id);
        }
        // Only between two tries: one under way may still succeed.
        fate.state = tries.failed >= FailedTriesToGiveUp && tries.lastFailed ? SmsdFate::State::Refused
                                                                              : SmsdFate::State::Queued;
        fate.reason = tries.reason;
        return fate;
    }
    // SMSD may have moved it out of the queue after the first look.
    if (auto finished = Finished(setup, id, log))
        return *finished;
    fate.state = SmsdFate::State::Gone;
    return fate;
}

std::string GiveUp(const SmsdSetup &setup, const std::string &id) {
    const std::string queued = setup.outbox + "/" + id;
    if (!setup.error.empty() && renameat2(AT_FDCWD, queued.c_str(), AT_FDCWD, (setup.error + "/" + id).c_str(),
                                          RENAME_NOREPLACE) == 0)
        return std::string();
    if (errno == ENOENT)
        return "nicht mehr in der Warteschlange";
    if (unlink(queued.c_str()) == 0)
        return std::string();
    return std::strerror(errno);
}
