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
        Broken,     // SMSD's queue holds a file for it that lacks the message (empty, cut): `path`
        Missing,    // SMSD surely does not hold it
        CannotTell, // SMSD keeps no folders the gateway can read (another service, no sent folder)
    };
    State state;
    std::string path;
    std::string id; // the file's name: SMSD's id of the message
};

// After gammu-smsd-inject reported `location` (for the files service, the path
// of the file it wrote into the queue): the file there, or under its name in
// the sent and error folders, where SMSD moves it.
SmsdHolding CheckInjected(const SmsdSetup &setup, const std::string &location, const SmsdExpected &expected);

// Looks through the queue, sent and error folders for files changed at
// `since` or later that hold `expected`, leaving out those whose id
// `accounted` knows as another job's. A file in the queue named for the number
// that is empty or holds only the start of the text is Broken; Missing only
// where SMSD keeps all three folders and each could be read.
SmsdHolding LookForMessage(const SmsdSetup &setup, const SmsdExpected &expected, std::time_t since,
                           const std::function<bool(const std::string &id)> &accounted);
