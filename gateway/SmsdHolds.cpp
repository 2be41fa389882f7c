#include "gateway/SmsdHolds.h"

#include "platform/files/FileDescriptor.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using State = SmsdHolding::State;

// How long a cut file must stay as it is before it is taken for left over:
// SMSD rewrites a queue file in place while it sends it.
constexpr std::chrono::seconds SettleTime{2};
constexpr int SettleRounds = 5;

std::string NameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SmsdHolding At(State state, const std::string &path) { return SmsdHolding{state, path, NameOf(path)}; }

// True for a file that SMSD's files service made for the number: it names its
// queue files "OUTC<date>_<time>_00_<number>_sms<n>.<format>".
bool NamedFor(const std::string &name, const SmsdExpected &expected) {
    return name.find("_" + expected.number + "_sms") != std::string::npos;
}

// What the file at `path` shows of a message: Whole when written to its end,
// Broken when empty or cut; nothing when there is no such file.
std::optional<State> Judge(const SmsdSetup &setup, const std::string &path) {
    if (!setup.detailed) {
        const auto size = RegularFileSize(path);
        if (!size)
            return std::nullopt;
        return *size > 0 ? State::Whole : State::Broken;
    }
    const auto message = ReadSmsdMessageFile(path);
    if (!message)
        return std::nullopt;
    return message->complete ? State::Whole : State::Broken;
}

// The names of the regular files in `folder` changed at `since` or later;
// nothing when the folder cannot be read.
std::optional<std::vector<std::string>> ChangedSince(const std::string &folder, std::time_t since) {
    const FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return std::nullopt;
    DIR *listing = fdopendir(dup(dir.get()));
    if (!listing)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent *entry = readdir(listing)) {
        struct stat info {};
        if (fstatat(dir.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_mtime >= since)
            names.emplace_back(entry->d_name);
    }
    closedir(listing);
    return names;
}

bool SameState(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

SmsdHolding CheckInjected(const SmsdSetup &setup, const std::string &location) {
    if (!setup.files || location.empty() || location.front() != '/')
        return At(State::CannotTell, location);
    if (const auto queued = Judge(setup, location))
        return At(*queued, location);
    // Sent or given up already: SMSD moves the file under its name.
    for (const std::string &folder : {setup.sent, setup.error}) {
        if (folder.empty())
            continue;
        const std::string path = folder + "/" + NameOf(location);
        if (const auto moved = Judge(setup, path))
            return At(*moved, path);
    }
    return At(setup.sent.empty() || setup.error.empty() ? State::CannotTell : State::Missing, location);
}

SmsdHolding LookForMessage(const SmsdSetup &setup, const SmsdExpected &expected, std::time_t since,
                           const std::function<bool(const std::string &id)> &accounted) {
    if (!setup.files || !setup.detailed)
        return At(State::CannotTell, std::string());
    std::optional<SmsdHolding> broken;
    // A message SMSD deletes once sent or given up may be gone for that reason.
    bool doubt = setup.sent.empty() || setup.error.empty();
    for (const std::string &folder : {setup.outbox, setup.sent, setup.error}) {
        if (folder.empty())
            continue;
        const auto names = ChangedSince(folder, since);
        if (!names)
            return At(State::CannotTell, folder);
        for (const std::string &name : *names) {
            if (accounted(name))
                continue;
            const std::string path = folder + "/" + name;
            const auto message = ReadSmsdMessageFile(path);
            if (!message || (!NamedFor(name, expected) && message->number != expected.number))
                continue;
            if (IsWholeMessage(*message, expected))
                return At(State::Whole, path);
            if (folder == setup.outbox && !message->complete && NamedFor(name, expected))
                broken = broken ? broken : At(State::Broken, path);
            else
                // Another text for the number, or one SMSD spelled otherwise.
                doubt = true;
        }
    }
    if (doubt)
        return At(State::CannotTell, std::string());
    return broken ? *broken : At(State::Missing, std::string());
}

SmsdHolding Settled(const SmsdSetup &setup, const SmsdHolding &holding) {
    if (holding.state != State::Broken)
        return holding;
    for (int round = 0; round < SettleRounds; ++round) {
        struct stat before {}, after {};
        if (lstat(holding.path.c_str(), &before) != 0)
            break;
        std::this_thread::sleep_for(SettleTime);
        if (lstat(holding.path.c_str(), &after) != 0)
            break;
        if (SameState(before, after)) {
            const auto state = Judge(setup, holding.path);
            return state ? At(*state, holding.path) : At(State::Missing, holding.path);
        }
    }
    // Gone: sent or given up since, under its name; still changing: SMSD is
    // at work on it. Either way SMSD holds the message.
    const std::string name = NameOf(holding.path);
    for (const std::string &folder : {setup.sent, setup.error}) {
        if (folder.empty())
            continue;
        if (const auto moved = Judge(setup, folder + "/" + name))
            return At(*moved, folder + "/" + name);
    }
    return At(RegularFileSize(holding.path) ? State::Whole : State::CannotTell, holding.path);
}
