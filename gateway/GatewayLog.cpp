#include "gateway/GatewayLog.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/WriteAll.h"
#include "gateway/OwnFolder.h"
#include "gateway/ReadAccess.h"
#include "gateway/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string NameProblem(const std::string &name) {
    if (name.empty())
        return "leerer Name";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "Name enthält einen Pfad";
    if (name.find("..") != std::string::npos)
        return "Name enthält \"..\"";
    // The cast matters where char is signed: the byte 0x84 ("ä" in code page 850) would be
    // negative there and count as a control character.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "Name enthält ein Steuerzeichen";
    return std::string();
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);
    return stamp;
}

// Makes the folder `name` in `dir` when it is missing, for `user` to read;
// then opens it, refused when it is not the gateway's own.
FileDescriptor OwnFolder(int dir, const std::string &name, const std::string &shown, mode_t mode, uid_t user,
                         std::string &problem) {
    const bool made = mkdirat(dir, name.c_str(), mode) == 0;
    if (!made && errno != EEXIST) {
        problem = "Ordner " + shown + " lässt sich nicht anlegen: " + std::strerror(errno);
        return FileDescriptor();
    }
    FileDescriptor folder(openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        problem = "Ordner " + shown + ": " + std::strerror(errno);
        return folder;
    }
    problem = ForeignFolderProblem(folder.get(), shown);
    if (!problem.empty())
        return FileDescriptor();
    // Set at every line, so that a folder made by a gateway stopped right
    // after making it gets its reader too.
    if (user != geteuid()) {
        const std::string refused = GrantReadOnlyTo(folder.get(), user, true);
        if (!refused.empty()) {
            if (made)
                unlinkat(dir, name.c_str(), AT_REMOVEDIR);
            problem = "Ordner " + shown + ": Leserecht für UID " + std::to_string(user) +
                      " nicht zu setzen: " + refused;
            return FileDescriptor();
        }
    }
    return folder;
}

} // namespace

std::string UserLogFolder(uid_t user) {
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        const std::string name = found->pw_name;
        if (!name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
            NameProblem(name).empty())
            return name;
    }
    return std::to_string(user);
}

void LogEvent(const std::string &utf8Line) {
    WriteAll(STDERR_FILENO, utf8Line + "\n");
}

std::string AppendToLogFile(const std::string &logDir, uid_t user, const ShortString &name,
                            const std::string &utf8Line) {
    const std::string problem = NameProblem(name.bytes());
    if (!problem.empty())
        return problem;
    // Others may enter the log directory, but not list it: each reaches only
    // the folder of their own. The mode is set again after making it, as the
    // service's umask would take entering from them.
    const bool made = mkdir(logDir.c_str(), 0711) == 0;
    const FileDescriptor top(open(logDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!top)
        return "Protokollverzeichnis " + logDir + ": " + std::strerror(errno);
    if (made)
        fchmod(top.get(), 0711);
    std::string refused = ForeignFolderProblem(top.get(), logDir);
    if (!refused.empty())
        return refused;
    const std::string folderName = UserLogFolder(user);
    const FileDescriptor dir = OwnFolder(top.get(), folderName, logDir + "/" + folderName, 0700, user, refused);
    if (!dir)
        return refused;
    const std::string fileName = Cp850ToUtf8(name.bytes());
    // Looked at before it is opened: opening a device or a FIFO can have
    // effects of its own, or wait.
    struct stat status {};
    if (fstatat(dir.get(), fileName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            return "die Datei ist ein symbolischer Verweis";
        if (!S_ISREG(status.st_mode))
            return "keine gewöhnliche Datei";
    }
    constexpr int Flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(openat(dir.get(), fileName.c_str(), Flags | O_CREAT | O_EXCL, 0600));
    const bool madeFile = static_cast<bool>(file);
    if (!file && errno == EEXIST)
        file = FileDescriptor(openat(dir.get(), fileName.c_str(), Flags));
    if (!file)
        return errno == ELOOP ? "die Datei ist ein symbolischer Verweis" : std::strerror(errno);
    refused = ForeignFileProblem(file.get());
    if (!refused.empty())
        return refused;
    if (user != geteuid()) {
        refused = GrantReadOnlyTo(file.get(), user, false);
        if (!refused.empty()) {
            if (madeFile)
                unlinkat(dir.get(), fileName.c_str(), 0);
            return "Leserecht für UID " + std::to_string(user) + " nicht zu setzen: " + refused;
        }
    }
    if (fstat(file.get(), &status) != 0)
        return std::strerror(errno);
    // One write per line: O_APPEND keeps the lines of two gateways apart. A
    // line that does not fit whole (a full disk) is taken back, so that the
    // next one does not continue it.
    if (!WriteAll(file.get(), Utf8ToCp850(LocalTimeStamp() + " " + utf8Line) + "\r\n")) {
        const int error = errno;
        if (ftruncate(file.get(), status.st_size) != 0)
            return std::string(std::strerror(error)) + ", die halbe Zeile bleibt";
        return std::strerror(error);
    }
    return std::string();
}
