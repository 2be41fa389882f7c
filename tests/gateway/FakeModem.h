#pragma once
// A GSM modem of the test's own: fake-modem.py on a pseudo terminal, linked to
// a path that an SMSD configuration names as its AT device. It acknowledges
// every message with a message reference counting up from 1, except those to
// `failNumber`, which it refuses with "+CMS ERROR: <failCode>"; with
// `reportAfter` seconds set, it reports each acknowledged message as
// delivered (or failed) that long after the send. Ended with the object.

#include <string>
#include <sys/types.h>
#include <vector>

class FakeModem {
public:
    struct Options {
        std::string failNumber;
        int failCode = 38; // "network out of order"
        int reportAfter = -1; // seconds; no status reports when negative
        bool reportFailed = false;
    };

    // Starts the modem with its link at `link` and its log at `log`.
    FakeModem(const std::string &link, const std::string &log, const Options &options);
    ~FakeModem();
    FakeModem(const FakeModem &) = delete;
    FakeModem &operator=(const FakeModem &) = delete;

    // Whether the link stood within a few seconds of the start.
    bool Up() const { return up_; }
    const std::string &Link() const { return link_; }
    // Every command the modem read and every answer it gave, one a line.
    std::string Log() const;
    // How often the modem was given a message to `number` so far.
    int MessagesTo(const std::string &number) const;
    // The reference the modem gave the last message to `number` it took; -1
    // when it took none.
    int ReferenceTo(const std::string &number) const;
    // When the modem's status report on the message with `reference` says the
    // service centre took it, as Gammu writes a time ("20270104T132750"); ""
    // when it sent no such report.
    std::string ReportedSubmitTime(int reference) const;

private:
    // What follows `start` on each log line that begins with it (after the time).
    std::vector<std::string> LinesStarting(const std::string &start) const;

    std::string link_;
    std::string log_;
    pid_t pid_ = -1;
    bool up_ = false;
};
