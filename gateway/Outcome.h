#pragma once
// What came of a job, in the one vocabulary the gateway's steps answer in and
// its queue rules (Gateway.cpp) are written in:
// - handed over: SMSD holds the message; `detail` is SMSD's id of it;
// - try again later: nothing is lost, the job stays where it is and is tried
//   again after a pause; `detail` says why;
// - refused for good: the job cannot be sent as it stands and lies in
//   "fehler"; `detail` says why.

#include <string>
#include <utility>

struct Outcome {
    enum class Kind { HandedOver, TryLater, Refused };
    Kind kind;
    std::string detail;

    static Outcome HandedOver(std::string smsdId) { return Outcome{Kind::HandedOver, std::move(smsdId)}; }
    static Outcome TryLater(std::string reason) { return Outcome{Kind::TryLater, std::move(reason)}; }
    static Outcome Refused(std::string reason) { return Outcome{Kind::Refused, std::move(reason)}; }
};
