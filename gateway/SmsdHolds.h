#pragma once
// Whether Gammu SMSD holds a message, seen in the folders of its files service
// (SmsdSetup): the queue, the messages sent and those given up. Used to check
// a hand-over that gammu-smsd-inject reported, and to look before a hand-over
// that was cut off (a gateway killed, an inject that did not answer) is made
// again.

#include "gateway/SmsdMessageFile.h"
#include "gateway/SmsdSetup.h"

#include <ctime>
#include <functional>
#include <string>

struct SmsdHolding {
    enum class State {
        Whole,      // SMSD holds the message whole, in `path`
        Broken,     // SMSD holds a file for it that was not written to its end (empty, cut): `path`
        Missing,    // SMSD surely does not hold it
        CannotTell, // SMSD keeps no folders the gateway can read (another service, no sent folder)
    };
    State state;
    std::string path;
    std::string id; // the file's name: SMSD's id of the message
};

// After gammu-smsd-inject reported `location` (for the files service, the path
// of the file it wrote into the queue): the file there, or under its name in
// the sent and error folders, where SMSD moves it. Whole when it was written to
// its end (in a queue format other than detail: when it is not empty).
SmsdHolding CheckInjected(const SmsdSetup &setup, const std::string &location);

// Looks through the queue, sent and error folders for files changed at
// `since` or later that hold `expected`, leaving out those whose id
// `accounted` knows as another job's. A file in the queue named for the number
// that was not written to its end is Broken; Missing only where SMSD keeps all
// three folders in the detail format and each could be read.
SmsdHolding LookForMessage(const SmsdSetup &setup, const SmsdExpected &expected, std::time_t since,
                           const std::function<bool(const std::string &id)> &accounted);

// A Broken holding looked at again once its file has stayed as it is for a
// moment: SMSD rewrites a queue file in place while it sends it, so a file
// seen empty or cut may be whole a moment later, or sent. Broken only when it
// stays cut; any other holding as it is.
SmsdHolding Settled(const SmsdSetup &setup, const SmsdHolding &holding);
