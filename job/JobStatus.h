#pragma once
// The status record of a job, the second file the desktop program and the
// gateway share: the gateway writes one per job into the spool's folder
// "status", under the job's own name, and rewrites it whenever the job's fate
// changes; the desktop that wrote the job reads it to tell its user what
// became of the message. Lines of code page 850, each a fixed key and its
// value, each ending in CR LF, like the job itself:
//   AUFTRAG    = <job name>
//   ZUSTAND    = <state, see below>
//   ZEIT       = <when the state was reached, seconds since 1970 (UTC)>
//   EMPFAENGER = <the number dialled>
//   GRUND      = <why it failed; empty otherwise>
//   BERICHT    = ja | nein   (whether a delivery report is awaited)
//   REFERENZ   = <the network's message reference of each part, "12, 13">
//   SMSD_ID    = <SMSD's id of the message>
//   UID        = <the writer's user number>
//   LOG-DATEI  = <the job's LOG-DATEI; empty when it names none>
// The last three are the gateway's own, to follow the job after a restart.
// The folder also holds the gateway's heartbeat, "gateway", which no job
// name can equal.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

constexpr const char *StatusFolder = "status";
// The largest record or heartbeat read: a few short lines fit many times over.
constexpr std::size_t MaxStatusBytes = 4096;
constexpr const char *HeartbeatName = "gateway";

enum class JobState {
    Waiting,      // in the spool until its send time, which ZEIT names
    HandedOver,   // SMSD holds it in its queue
    Sent,         // the modem sent every part
    Failed,       // SMSD gave up on it
    Delivered,    // the network reported it delivered
    NotDelivered, // the network reported it could not be delivered
    Unknown,      // no delivery report came within the time the gateway waits
};

// Whether nothing can change after this state.
bool IsFinal(JobState state, bool reportAwaited);

struct JobStatus {
    std::string job;
    JobState state = JobState::HandedOver;
    std::time_t when = 0;
    std::string number;
    std::string reason;
    bool reportAwaited = false;
    std::string references;
    std::string smsdId;
    long uid = -1;
    std::string logFile;
};

std::string JobStatusBytes(const JobStatus &status);
// Nothing for bytes that are no status record.
std::optional<JobStatus> ParseJobStatus(std::string_view bytes);

// The gateway's heartbeat, rewritten at every look: when it last looked at
// the spool, how many jobs wait there (for their send time or another try),
// when the next of them falls due, and whether SMSD took the last message the
// gateway gave it.
//   LETZTER_BLICK = <seconds since 1970>
//   WARTEND       = <count>
//   NAECHSTER     = <seconds since 1970; empty when none waits>
//   SMSD          = ja | nein | unbekannt
struct Heartbeat {
    std::time_t lastLook = 0;
    long waiting = 0;
    std::time_t nextDue = 0;
    std::string smsd = "unbekannt";
};

std::string HeartbeatBytes(const Heartbeat &heartbeat);
std::optional<Heartbeat> ParseHeartbeat(std::string_view bytes);
