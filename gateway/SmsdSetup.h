#pragma once
// What the gateway reads of Gammu SMSD's configuration (the smsdrc): the
// service SMSD runs and, for the files service, its folders: the queue
// (outboxpath), the messages sent (sentsmspath) and those given up
// (errorsmspath), and its log file. With them the gateway can see whether SMSD
// holds a message and what became of it.

#include <string>

struct SmsdSetup {
    // True for the files service with a queue folder set.
    bool files = false;
    // Its queue files are in the smsbackup layout (outboxformat "detail", the
    // default), which names the number and the text; otherwise only a
    // file's being there and not empty can be seen.
    bool detailed = true;
    std::string outbox;
    // Empty where SMSD keeps no such messages: without the setting, or set to
    // the queue folder itself, SMSD deletes a message once sent or given up.
    std::string sent;
    std::string error;
    // SMSD's own log file, where it says why it gave a message up; empty
    // where it logs to syslog or standard error instead (or to nothing).
    std::string logFile;
    // Where SMSD keeps what it receives, among it the network's status
    // reports, when it asks for them (deliveryreport = sms); in the detail
    // format (inboxformat = detail) a report names the message reference it
    // answers.
    std::string inbox;
    bool inboxDetailed = false;
    bool deliveryReports = false;
};

// The setup in the file `smsdrc`; files false when it cannot be read or names
// another service.
SmsdSetup ReadSmsdSetup(const std::string &smsdrc);
