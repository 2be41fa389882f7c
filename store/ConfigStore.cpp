#include "store/ConfigStore.h"

#include "state/SharedState.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/HostPath.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SaveLock.h"
#include "platform/files/TextFile.h"
#include "store/FileHelpers.h"

#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace {

const ShortString ConfigName = "config";

// The settings as this program last read them from `config` or wrote them
// there (the start values while it has done neither), and which file that
// was. A setting that still has its value here was not changed in this
// program, so a save takes what another desktop wrote for it meanwhile
// instead of writing the old value back.
TSettingsRecord fileSettings;
std::optional<FileIdentity> fileSeen;

bool AboveTheBound(std::size_t size) { return size > MaxConfigBytes; }

// The five settings in `content`, by position; missing lines read as empty.
TSettingsRecord SettingsIn(std::string_view content) {
    // Ctrl-Z is an ordinary byte here, so every saved value reads back unchanged.
    LineReader reader(content, CtrlZ::IsText);
    TSettingsRecord settings;
    settings.SenderNumber = reader.ReadLine();
    settings.SpoolPath = reader.ReadLine();
    settings.LogFileName = reader.ReadLine();
    settings.Signature = reader.ReadLine();
    const ShortString flag = reader.ReadLine();
    settings.AlwaysSendNow = !flag.empty() && flag[0] == 'J';
    return settings;
}

struct ReadSettings {
    TSettingsRecord settings;
    FileIdentity file;
};

// The settings in the regular file at `path` and which file it was, read
// through one descriptor; nothing when it cannot be read or is too large
// (then TooLarge is recorded).
std::optional<ReadSettings> ReadSettingsAt(const std::string &path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info;
    if (!file || !StatAnew(file.get(), "", info) || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Only one byte past the bound is ever read, however large the file is.
    const auto content = ReadOpenFile(file.get(), MaxConfigBytes);
    if (!content)
        return std::nullopt;
    if (AboveTheBound(content->size)) {
        RecordFailure(FileError::TooLarge, path, "more than 4096 bytes");
        return std::nullopt;
    }
    return ReadSettings{SettingsIn(std::string_view(content->data(), content->size)), IdentityOf(info)};
}

// A setting of `ours` that this program did not change since it last read or
// wrote the file takes what `theirs` holds. True when one did.
template <typename Value> bool TakeIn(Value &ours, const Value &seen, const Value &theirs) {
    if (ours != seen || theirs == seen)
        return false;
    ours = theirs;
    return true;
}

bool TakeInChangesMadeElsewhere(TSettingsRecord &ours, const TSettingsRecord &theirs) {
    bool tookIn = false;
    tookIn |= TakeIn(ours.SenderNumber, fileSettings.SenderNumber, theirs.SenderNumber);
    tookIn |= TakeIn(ours.SpoolPath, fileSettings.SpoolPath, theirs.SpoolPath);
    tookIn |= TakeIn(ours.LogFileName, fileSettings.LogFileName, theirs.LogFileName);
    tookIn |= TakeIn(ours.Signature, fileSettings.Signature, theirs.Signature);
    tookIn |= TakeIn(ours.AlwaysSendNow, fileSettings.AlwaysSendNow, theirs.AlwaysSendNow);
    return tookIn;
}

} // namespace

bool LoadConfig() {
    fileSettings = TSettingsRecord{};
    fileSeen.reset();
    if (!FileExists(ConfigName))
        return false;
    const auto read = ReadSettingsAt(HostPath(ConfigName));
    if (!read)
        return false;
    SettingsRecord = read->settings;
    fileSettings = read->settings;
    fileSeen = read->file;
    return true;
}

FileError WhyConfigUnusable() {
    const FileError unusable = WhyNotUsable(ConfigName);
    if (unusable != FileError::None)
        return unusable;
    const std::string path = HostPath(ConfigName);
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && AboveTheBound(static_cast<std::size_t>(info.st_size)))
        return RecordFailure(FileError::TooLarge, path, "more than 4096 bytes");
    return FileError::None;
}

FileError SaveConfig(bool *tookInChanges) {
    if (tookInChanges)
        *tookInChanges = false;
    const std::string target = FinalTarget(HostPath(ConfigName));
    // Desktops that share `config`, through one mount or several, save one
    // after the other, so that between this save's look at the file and its
    // replacement no other save's settings come in unseen.
    const SaveLock lock(target);
    if (lock.TimedOut())
        return RecordFailure(FileError::Busy, target, "another save holds the lock");
    struct stat info;
    const bool there = StatAnew(-1, target.c_str(), info);
    if (there && AboveTheBound(static_cast<std::size_t>(info.st_size)))
        return RecordFailure(FileError::TooLarge, target, "more than 4096 bytes");
    TSettingsRecord saved = SettingsRecord;
    bool tookIn = false;
    // Read again only when it is another file than the one this program
    // last read or wrote: reading a file right before replacing it stalls
    // some FUSE file systems (fusefat) or hands their other readers wrong
    // bytes, and a program's own saves follow each other often.
    if (there && S_ISREG(info.st_mode) && IdentityOf(info) != fileSeen)
        if (const auto theirs = ReadSettingsAt(target))
            tookIn = TakeInChangesMadeElsewhere(saved, theirs->settings);
    const std::string content = JoinLines(LineTable{
        saved.SenderNumber,
        saved.SpoolPath,
        saved.LogFileName,
        saved.Signature,
        saved.AlwaysSendNow ? "J" : "N",
    });
    // Another save may have taken the reservation away as left over: that
    // one goes on, this one says so.
    if (lock.Held() && !lock.StillHeld())
        return RecordFailure(FileError::Busy, target, "another save took the lock over");
    FileIdentity written;
    const FileError error = ReplaceFileSafely(target, content, &written);
    if (error != FileError::None)
        return error;
    SettingsRecord = saved;
    fileSettings = saved;
    fileSeen = written;
    if (tookInChanges)
        *tookInChanges = tookIn;
    return FileError::None;
}
