#pragma once
// Hands one text message to Gammu SMSD's queue by running gammu-smsd-inject as
// a child process (an argument vector, no shell), whichever service the SMSD
// configuration names. Gammu is not linked: the gateway stays under its own
// licence and talks to Gammu only through that program.

#include "gateway/Outcome.h"

#include <string>
#include <vector>

struct SmsdMessage {
    std::string number;   // digits, a leading "+" kept (DialledNumber)
    std::string utf8Text; // the text, in UTF-8
    std::size_t characters = 0;
    bool unicode = false; // UCS-2 instead of GSM 7-bit
};

struct Injection {
    // Handed over with SMSD's id of the queued message (the outbox file's name
    // for the files service, the row's number for the SQL ones); refused for
    // good when Gammu cannot make an SMS of it; or to be tried again later.
    // The reason is the last line gammu-smsd-inject wrote.
    Outcome outcome;
    // Where gammu-smsd-inject said it wrote the message: for the files
    // service the queue file's path.
    std::string location;
    // Stopped before it answered: SMSD may hold the message, whole or in part.
    bool cutOff = false;
};

// Runs gammu-smsd-inject with the descriptors `heldLocks` (the job's locked
// file, the spool's hand-over lock) open in it, so that they stay locked while
// the child runs, even when the gateway itself is killed: no other gateway
// looks at the job or SMSD's queue before SMSD has what this hand-over gave it.
// A descriptor below 0 is left out.
Injection InjectIntoSmsd(const std::string &smsdrc, const SmsdMessage &message, const std::vector<int> &heldLocks);
