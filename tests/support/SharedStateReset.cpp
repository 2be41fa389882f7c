/*
 * Overwrites globals that would otherwise outlive a test.
 */
#include "support/SharedStateReset.h"

#include "state/SharedState.h"

void ResetSharedState() {
    // A fresh record also resets fields added later.
    SettingsRecord = TSettingsRecord{};
    MessageText = "";
    Recipient = "";
    ScheduleTime = "";
    JobFileName = "";
}
