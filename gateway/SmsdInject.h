#pragma once
// Hands one text message to Gammu SMSD's queue by running gammu-smsd-inject as
// a child process (an argument vector, no shell), whichever service the SMSD
// configuration names. Gammu is not linked: the gateway stays under its own
// licence and talks to Gammu only through that program.

#include "gateway/Outcome.h"

#include <string>

struct SmsdMessage {
    std::string number;   // checked by IsPhoneNumber
    std::string utf8Text; // the text, in UTF-8
    std::size_t characters = 0;
    bool unicode = false; // UCS-2 instead of GSM 7-bit
};

// Handed over with SMSD's id of the queued message (the outbox file's name for
// the files service, the row's number for the SQL ones), or to be tried again
// later with the reason SMSD did not take it: the last line
// gammu-smsd-inject wrote.
Outcome InjectIntoSmsd(const std::string &smsdrc, const SmsdMessage &message);
