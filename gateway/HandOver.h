#pragma once
// What happens to a job once a gateway holds it: read and checked by the job
// format; a bad job goes to "fehler"; a good one is renamed to
// "<stem>.SMS.uebergabe", handed to SMSD, and then moved to "erledigt" under
// "<stem>_<SMSD id>.SMS". When SMSD does not take it, it goes back to
// "<stem>.SMS" in "in-arbeit" for a later try. Each outcome is one line in the
// gateway's log and, where the job names one, in its LOG-DATEI.

#include "gateway/JobClaim.h"
#include "gateway/Outcome.h"

#include <string>

struct HandOverSettings {
    std::string smsdrc;
    std::string logDir;
};

// Handed over: the job is in "erledigt". Refused: a bad job, in "fehler".
// Try later: SMSD did not take it, or a move failed; it is still in
// "in-arbeit".
Outcome HandOverJob(const SpoolFolders &folders, ClaimedJob &job, const HandOverSettings &settings);
