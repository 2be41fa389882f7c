#include "store/ConfigStore.h"

#include "state/SharedState.h"
#include "platform/files/HostPath.h"
#include "platform/files/TextFile.h"
#include "store/FileHelpers.h"

#include <sys/stat.h>

namespace {

const ShortString ConfigName = "config";

bool AboveTheBound(std::size_t size) { return size > MaxConfigBytes; }

} // namespace

bool LoadConfig() {
    if (!FileExists(ConfigName))
        return false;
    const std::string path = HostPath(ConfigName);
    // Only one byte past the bound is ever read, however large the file is.
    const auto content = ReadFileBytes(path, MaxConfigBytes);
    if (!content)
        return false;
    if (AboveTheBound(content->size())) {
        RecordFailure(FileError::TooLarge, path, "more than 4096 bytes");
        return false;
    }
    // Ctrl-Z is an ordinary byte here, so every saved value reads back unchanged.
    LineReader reader(*content, CtrlZ::IsText);
    SettingsRecord.SenderNumber = reader.ReadLine();
    SettingsRecord.SpoolPath = reader.ReadLine();
    SettingsRecord.LogFileName = reader.ReadLine();
    SettingsRecord.Signature = reader.ReadLine();
    const ShortString flag = reader.ReadLine();
    SettingsRecord.AlwaysSendNow = !flag.empty() && flag[0] == 'J';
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

FileError SaveConfig() {
    const std::string content = JoinLines(LineTable{
        SettingsRecord.SenderNumber,
        SettingsRecord.SpoolPath,
        SettingsRecord.LogFileName,
        SettingsRecord.Signature,
        SettingsRecord.AlwaysSendNow ? "J" : "N",
    });
    const std::string path = HostPath(ConfigName);
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && AboveTheBound(static_cast<std::size_t>(info.st_size)))
        return RecordFailure(FileError::TooLarge, path, "more than 4096 bytes");
    return ReplaceFileSafely(path, content);
}
