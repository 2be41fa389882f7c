#include "store/ConfigStore.h"

#include "app/SharedState.h"
#include "platform/files/HostPath.h"
#include "platform/files/TextFile.h"
#include "store/FileHelpers.h"

namespace {
const ShortString ConfigName = "config";
}

bool LoadConfig() {
    if (!FileExists(ConfigName))
        return false;
    const auto content = ReadFileBytes(HostPath(ConfigName));
    if (!content)
        return false;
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

FileError SaveConfig() {
    const std::string content = JoinLines(LineTable{
        SettingsRecord.SenderNumber,
        SettingsRecord.SpoolPath,
        SettingsRecord.LogFileName,
        SettingsRecord.Signature,
        SettingsRecord.AlwaysSendNow ? "J" : "N",
    });
    return ReplaceFileSafely(HostPath(ConfigName), content);
}
