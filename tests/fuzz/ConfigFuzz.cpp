// Any bytes as `config`: the settings stay short and free of line ends, and
// saving then loading gives back the same settings.

#include "FuzzCheck.h"
#include "state/SharedState.h"
#include "store/ConfigStore.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    EnterScratchDirectory();
    WriteWholeFile("config", data, size);
    // The target runs many times in one process, so values from the previous input must not
    // linger.
    SettingsRecord = TSettingsRecord{};
    Require(LoadConfig(), "an existing config did not load");
    // Ctrl-Z is allowed in these values, so the second argument keeps its default of false.
    for (const ShortString *value : {&SettingsRecord.SenderNumber, &SettingsRecord.SpoolPath,
                                     &SettingsRecord.LogFileName, &SettingsRecord.Signature})
        RequireStoredValue(value->bytes());

    const TSettingsRecord loaded = SettingsRecord;
    Require(SaveConfig() == FileError::None, "config could not be saved");
    // Cleared again so that the comparison sees what the file gave back and not what was still in
    // memory.
    SettingsRecord = TSettingsRecord{};
    Require(LoadConfig(), "the saved config did not load");
    // AlwaysSendNow is no text and skips the length check above, but it has to survive the round
    // trip too.
    Require(SettingsRecord.SenderNumber == loaded.SenderNumber &&
                SettingsRecord.SpoolPath == loaded.SpoolPath &&
                SettingsRecord.LogFileName == loaded.LogFileName &&
                SettingsRecord.Signature == loaded.Signature &&
                SettingsRecord.AlwaysSendNow == loaded.AlwaysSendNow,
            "saved settings read back differently");
    return 0;
}
