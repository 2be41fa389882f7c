#pragma once
// What Gammu SMSD's files service did with a message it holds, seen in its
// folders and its log: still queued, sent (moved to the sent folder, with
// the network's message reference of each part) or given up (moved to the
// error folder, with the reason SMSD's log gives). SMSD's id of a message is
// its file's name, which stays the same in all three folders.

#include "gateway/SmsdSetup.h"

#include <ctime>
#include <string>
#include <vector>

struct SmsdFate {
    enum class State {
        Queued,     // in the queue, or being sent
        Sent,       // in the sent folder
        Failed,     // in the error folder
        Gone,       // in none of them: removed by someone else
        CannotTell, // SMSD keeps no folders that tell sent from failed
    };
    State state = State::CannotTell;
    std::time_t when = 0;        // when SMSD moved it (Sent, Failed)
    std::vector<int> references; // Sent: the network's reference of each part
    std::string reason;          // Failed: SMSD's words, as its log has them
};

// Whether the setup lets the gateway follow messages at all: the files
// service with sent and error folders of their own. Empty when it does,
// otherwise why not.
std::string WhyFatesUnknown(const SmsdSetup &setup);

SmsdFate FateOf(const SmsdSetup &setup, const std::string &id);
