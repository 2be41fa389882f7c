#include "gateway/GatewayLog.h"

#include "platform/files/FileDescriptor.h"
#include "gateway/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string NameProblem(const std::string &name) {
    if (name.empty())
        return "leerer Name";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "Name enthält einen Pfad";
    if (name.find("..") != std::string::npos)
        return "Name enthält \"..\"";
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

} // namespace

void LogEvent(const std::string &utf8Line) {
    WriteAll(STDERR_FILENO, utf8Line + "\n");
}

std::string AppendToLogFile(const std::string &logDir, const ShortString &name, const std::string &utf8Line) {
    const std::string problem = NameProblem(name.bytes());
    if (!problem.empty())
        return problem;
    mkdir(logDir.c_str(), 0750);
    const FileDescriptor dir(open(logDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir)
        return "Protokollverzeichnis " + logDir + ": " + std::strerror(errno);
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
    const FileDescriptor file(openat(dir.get(), fileName.c_str(),
                                     O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                     0640));
    if (!file)
        return errno == ELOOP ? "die Datei ist ein symbolischer Verweis" : std::strerror(errno);
    if (fstat(file.get(), &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "keine gewöhnliche Datei";
    if (status.st_nlink != 1)
        return "die Datei hat einen zweiten Namen (harter Verweis)";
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
