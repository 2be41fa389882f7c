#include "gateway/SmsdSetup.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

namespace {

std::string Trimmed(const std::string &text) {
    const std::size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos)
        return std::string();
    return text.substr(from, text.find_last_not_of(" \t\r") + 1 - from);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A folder as a path without its trailing slashes, so that two spellings of
// one folder compare equal.
std::string Folder(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The keys of the [smsd] section, in lower case; the last of each counts.
std::map<std::string, std::string> SmsdSection(const std::string &smsdrc) {
    std::map<std::string, std::string> keys;
    std::ifstream in(smsdrc);
    bool inSmsd = false;
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inSmsd = Lower(line) == "[smsd]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (inSmsd && eq != std::string::npos)
            keys[Lower(Trimmed(line.substr(0, eq)))] = Trimmed(line.substr(eq + 1));
    }
    return keys;
}

} // namespace

SmsdSetup ReadSmsdSetup(const std::string &smsdrc) {
    const auto keys = SmsdSection(smsdrc);
    const auto value = [&keys](const char *key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    SmsdSetup setup;
    setup.outbox = Folder(value("outboxpath"));
    if (Lower(value("service")) != "files" || setup.outbox.empty())
        return SmsdSetup{};
    setup.files = true;
    const std::string format = Lower(value("outboxformat"));
    // Gammu takes anything but these two for its default, detail.
    setup.detailed = format != "standard" && format != "unicode";
    setup.sent = Folder(value("sentsmspath"));
    if (setup.sent == setup.outbox)
        setup.sent.clear();
    // Without its own setting, SMSD puts what it gave up where it puts what it sent.
    setup.error = keys.count("errorsmspath") ? Folder(value("errorsmspath")) : setup.sent;
    if (setup.error == setup.outbox)
        setup.error.clear();
    setup.inbox = Folder(value("inboxpath"));
    setup.inboxDetailed = Lower(value("inboxformat")) == "detail";
    setup.deliveryReports = Lower(value("deliveryreport")) == "sms";
    const std::string logFile = value("logfile");
    if (logFile.rfind('/', 0) == 0)
        setup.logFile = logFile;
    return setup;
}
