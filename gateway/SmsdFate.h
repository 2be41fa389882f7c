#pragma once
// What Gammu SMSD's files service did with a message it holds, seen in its
// folders and its log: still queued, sent (moved to the sent folder, with
// the network's message reference of each part) or given up (moved to the
// error folder, with the reason SMSD's log gives). SMSD's id of a message is
// its file's name, which stays the same in all three folders.
// Gammu 1.42's files service never gives a message up whose sending fails
// (it counts the tries anew each time it takes the message from its queue),
// and takes the first queue file by name first, so such a message would hold
// back every one behind it for ever. Its failed tries stand in SMSD's log;
// after FailedTriesToGiveUp of them the message counts as failed, and the
// gateway takes it out of the queue as SMSD does with what it gives up.

#include "gateway/SmsdSetup.h"

#include "platform/files/FileIdentity.h"

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct SmsdFate {
    enum class State {
        Queued,     // in the queue, or being sent
        Refused,    // in the queue, but as many tries to send it failed as SMSD gets
        Sent,       // in the sent folder
        Failed,     // in the error folder
        Gone,       // in none of them: removed by someone else
        CannotTell, // SMSD keeps no folders that tell sent from failed
    };
    State state = State::CannotTell;
    std::time_t when = 0;        // when SMSD moved it (Sent, Failed)
    std::vector<int> references; // Sent: the network's reference of each part
    std::string reason;          // Failed, Refused: SMSD's words, as its log has them
};

constexpr int FailedTriesToGiveUp = 3;

// What SMSD's log file says of the tries to send each message, read anew
// only when the file changed, for every message at once.
class SmsdLog {
public:
    struct Tries {
        int failed = 0;
        bool lastFailed = false; // the last try has ended, and failed: none is under way
        std::string reason;      // the last failed try's error, and the phone's status code where it gave one
    };
    // The tries to send `id` as the log `logFile` tells them now.
    const Tries &Of(const std::string &logFile, const std::string &id);

private:
    void Read(int fd, const struct stat &info);

    std::string file_;
    std::optional<FileIdentity> read_; // the version of the file last read
    std::map<std::string, Tries> byId_;
};

// Whether the setup lets the gateway follow messages at all: the files
// service with sent and error folders of their own. Empty when it does,
// otherwise why not.
std::string WhyFatesUnknown(const SmsdSetup &setup);

// The same for delivery reports: SMSD asks for them and keeps them in an
// inbox in the detail format, which names the message reference.
std::string WhyReportsUnknown(const SmsdSetup &setup);

SmsdFate FateOf(const SmsdSetup &setup, const std::string &id, SmsdLog &log);

// Takes the refused message `id` out of SMSD's queue into its error folder,
// where SMSD puts what it gives up (or removes it where that folder cannot be
// written); the job itself stays in "erledigt". Empty on success, otherwise
// the reason; a message SMSD moved meanwhile is left where it is.
std::string GiveUp(const SmsdSetup &setup, const std::string &id);
