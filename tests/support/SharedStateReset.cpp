/*
 * Overwrites the shared settings and job variables, which outlive a single test.
 */
#include "support/SharedStateReset.h"

#include "app/SharedState.h"

void ResetSharedState() {
    SettingsRecord = TSettingsRecord{};
    MessageText = "";
    Recipient = "";
    ScheduleTime = "";
    JobFileName = "";
}
