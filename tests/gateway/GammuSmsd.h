#pragma once
// A Gammu SMSD of the test's own, in a directory of its own: the files service
// with the dummy phone, so every message that reaches the queue is "sent" by
// the dummy phone within about a second; or with a FakeModem through Gammu's
// AT driver, which acknowledges, refuses and reports messages as a modem does.
// The messages in its outbox (the queue) and in its sent folder are read back
// as number, text, coding and parts.

#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

struct SmsdMessage {
    std::string file;   // the file's name in the folder
    std::string number;
    std::u16string text; // all parts joined
    bool unicode = false;
    int parts = 0;
};

class FakeModem;

class GammuSmsd {
public:
    // Whether SMSD moves what it sent and gave up into folders of their own,
    // or deletes it (the files service without sentsmspath); and whether it
    // asks the network for status reports and keeps them in its inbox in the
    // detail format.
    enum Keeping { KeepsSentMessages, KeepsNoSentMessages, KeepsSentMessagesAndReports };
    // Makes `dir` with the SMSD configuration "smsdrc" and its folders.
    explicit GammuSmsd(const std::string &dir, Keeping keeping = KeepsSentMessages);
    // The same on `modem`: status reports are kept as messages in the inbox
    // (in Gammu's smsbackup format), and the log names each send's status code.
    GammuSmsd(const std::string &dir, const FakeModem &modem);
    ~GammuSmsd();
    GammuSmsd(const GammuSmsd &) = delete;
    GammuSmsd &operator=(const GammuSmsd &) = delete;

    static bool Installed();

    const std::string &Config() const { return config_; }
    std::string Outbox() const { return dir_ + "/outbox"; }
    std::string Sent() const { return dir_ + "/sent"; }
    std::string Error() const { return dir_ + "/error"; }
    std::string Inbox() const { return dir_ + "/inbox"; }
    std::string Log() const { return dir_ + "/smsd.log"; }

    // Starts gammu-smsd; false when it did not come up.
    bool Start();
    // Waits up to `seconds` until `count` messages are in the sent folder.
    bool WaitForSent(std::size_t count, int seconds) const;
    // Queues a message with gammu-smsd-inject: the queue file's name, or ""
    // when it made none.
    std::string Inject(const std::string &number, const std::string &text) const;
    // The whole log so far.
    std::string LogText() const;
    // A status report from the network arrives at the dummy phone, as the
    // phone keeps it among its received messages, for SMSD to read: on the
    // message with `reference` to `number`, taken by the service centre at
    // `submitted` (local time), "Delivered" or "Failed".
    void ReceiveReport(const std::string &number, int reference, std::time_t submitted, const std::string &verdict);

    static std::vector<SmsdMessage> Messages(const std::string &folder);

private:
    std::string dir_;
    std::string config_;
    pid_t pid_ = -1;
};

// UTF-8 as UTF-16, for comparing texts with what SMSD holds.
std::u16string Utf16(const std::string &utf8);
