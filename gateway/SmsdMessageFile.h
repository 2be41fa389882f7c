#pragma once
// A message file of Gammu SMSD's files service in its default format
// ("detail", the smsbackup layout): the sections [SMSBackup000],
// [SMSBackup001] … are the parts, each with its number and its text as UCS-2
// in hexadecimal. The gateway reads such a file to see whether SMSD holds a
// message whole: the number and the text, all parts joined.

#include <optional>
#include <string>
#include <vector>

struct SmsdFileMessage {
    std::string number;
    std::u16string text; // all parts joined
    int parts = 0;
    // Every part ends with the key SMSD writes last ("MessageReference"): the
    // file was written to its end, not cut by a full disk or a kill.
    bool complete = false;
    // The message references the network gave, as SMSD noted them once it
    // sent the message (0 before).
    std::vector<int> references;
};

// The message in the file `path`; nothing when it is missing, not a regular
// file, unreadable, or not named as this format (".smsbackup"). An empty or
// cut file gives a message that is not complete.
std::optional<SmsdFileMessage> ReadSmsdMessageFile(const std::string &path);

// The size of the regular file `path`; nothing when there is none.
std::optional<long long> RegularFileSize(const std::string &path);

// The message as the gateway hands it over, for comparing with a file.
struct SmsdExpected {
    std::string number;  // as handed to SMSD
    std::u16string text; // the whole text
};

// True when `file` is the message `expected`, whole.
bool IsWholeMessage(const SmsdFileMessage &file, const SmsdExpected &expected);
