#pragma once
// The network's status reports on sent messages, as Gammu SMSD's files
// service keeps them in its inbox in the detail format (a file
// "IN<date>_<time>_<serial>_<number>_<part>.txt" in the smsbackup layout with
// "PDU = Status_Report"): the recipient's number as the network gives it, the
// message reference it answers, the moment the service centre took the
// message, and the verdict, which SMSD writes as the report's text only.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct StatusReport {
    enum class Verdict { Delivered, Failed, Pending, Unknown };
    std::string file; // its name in the inbox
    std::string number;
    int reference = -1;
    std::time_t submitted = 0; // when the service centre took the message
    Verdict verdict = Verdict::Unknown;
};

// The status report in the file `path`; nothing for any other file or
// message.
std::optional<StatusReport> ReadStatusReport(const std::string &path);

// Whether the number a report gives (international, "+49171…") and the number
// the gateway handed over (national, "0171…") are one: their digits agree
// once the national prefix and the country code are set aside.
bool SameRecipient(const std::string &reported, const std::string &dialled);
