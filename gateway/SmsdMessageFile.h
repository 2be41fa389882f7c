#pragma once
// A message file of Gammu SMSD's files service in its default format
// ("detail", the smsbackup layout): the sections [SMSBackup000],
// [SMSBackup001] … are the parts, each with its number and its text as UCS-2
// in hexadecimal. The gateway reads such a file to see whether SMSD holds a
// message whole: the number and the text, all parts joined.

#include <optional>
#include <string>

struct SmsdFileMessage {
    std::string number;
    std::u16string text; // all parts joined
    int parts = 0;
};

// The message in the file `path`; nothing when it is missing, not a regular
// file, unreadable, or in another format. An empty or cut file gives a message
// whose text or parts are missing.
std::optional<SmsdFileMessage> ReadSmsdMessageFile(const std::string &path);

// The message as the gateway hands it over, for comparing with a file.
struct SmsdExpected {
    std::string number;  // as handed to SMSD
    std::u16string text; // the whole text
};

// True when `file` is the message `expected`, whole.
bool IsWholeMessage(const SmsdFileMessage &file, const SmsdExpected &expected);
