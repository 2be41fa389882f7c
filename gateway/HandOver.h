#pragma once
// What happens to a job once a gateway holds it: read and checked by the job
// format; a bad job goes to "fehler"; a good one is renamed to
// "<stem>.SMS.uebergabe", handed to SMSD, checked to be held by SMSD, and then
// moved to "erledigt" under "<stem>_<SMSD id>.SMS". When SMSD does not take it,
// it goes back to "<stem>.SMS" in "in-arbeit" for a later try. Once SMSD holds
// a message, it is never handed over again: a job that cannot be moved into
// "erledigt" stays in "in-arbeit" as "<stem>_<SMSD id>.SMS.uebergeben", and
// only the move is tried again. A hand-over that was cut off (a gateway
// killed, an inject that did not answer) is made again only after SMSD's
// folders showed that SMSD does not hold the message; where they cannot show
// it, the log warns of a possible duplicate. Each outcome is one line in the
// gateway's log and, where the job names one, in its LOG-DATEI.

#include "gateway/JobClaim.h"
#include "gateway/Outcome.h"

#include <map>
#include <set>
#include <string>

struct HandOverSettings {
    std::string smsdrc;
    std::string logDir;
    // A job due longer than this that SMSD still does not take goes to "fehler".
    long giveUpSeconds = 0;
};

// What a gateway keeps in mind between two looks: jobs that SMSD holds but
// that could not even be marked so in "in-arbeit" (by their name there, with
// the stem they are to be filed under), and the jobs whose failed move into
// "erledigt" the log has told already.
struct HandOverMemory {
    std::map<std::string, std::string> heldByName;
    std::set<std::string> moveFailureLogged;
};

// Handed over: SMSD holds the message (the job is in "erledigt", or waits in
// "in-arbeit" for the move). Refused: a bad job, one Gammu cannot make an SMS
// of, or one SMSD has not taken since it has been due for longer than the
// settings allow; it is in "fehler". Try later: SMSD does not hold it, or a
// move before the hand-over failed; it is still in "in-arbeit".
Outcome HandOverJob(const SpoolFolders &folders, ClaimedJob &job, const HandOverSettings &settings,
                    HandOverMemory &memory);
