#include "gateway/SmsdHolds.h"

#include "platform/files/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using State = SmsdHolding::State;

std::string NameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SmsdHolding At(State state, const std::string &path) { return SmsdHolding{state, path, NameOf(path)}; }

// True for a file that lacks the message it was begun for: no part, or only
// the start of the text, as a write cut off by a full disk or a kill leaves.
bool IsCutOff(const SmsdFileMessage &message, const SmsdExpected &expected) {
    return message.parts == 0 || (message.text.size() < expected.text.size() &&
                                  expected.text.compare(0, message.text.size(), message.text) == 0);
}

// True for a file that SMSD's files service made for the number: it names its
// queue files "OUTC<date>_<time>_00_<number>_sms<n>.<format>".
bool NamedFor(const std::string &name, const SmsdExpected &expected) {
    const std::string digits = expected.number.substr(expected.number.rfind('+') + 1);
    return name.find("_" + digits + "_sms") != std::string::npos;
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

} // namespace

SmsdHolding CheckInjected(const SmsdSetup &setup, const std::string &location, const SmsdExpected &expected) {
    if (!setup.files || location.empty() || location.front() != '/')
        return At(State::CannotTell, location);
    if (const auto queued = ReadSmsdMessageFile(location))
        return At(IsCutOff(*queued, expected) ? State::Broken : State::Whole, location);
    // Sent or given up already: SMSD moves the file under its name.
    for (const std::string &folder : {setup.sent, setup.error}) {
        if (folder.empty())
            continue;
        const std::string path = folder + "/" + NameOf(location);
        if (const auto moved = ReadSmsdMessageFile(path))
            return At(IsCutOff(*moved, expected) ? State::Broken : State::Whole, path);
    }
    return At(setup.sent.empty() || setup.error.empty() ? State::CannotTell : State::Missing, location);
}

SmsdHolding LookForMessage(const SmsdSetup &setup, const SmsdExpected &expected, std::time_t since,
                           const std::function<bool(const std::string &id)> &accounted) {
    if (!setup.files)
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
            if (folder == setup.outbox && IsCutOff(*message, expected))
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
