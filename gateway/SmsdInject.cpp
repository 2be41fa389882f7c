#include "gateway/SmsdInject.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef QUIRLPOST_GAMMU_INJECT
#define QUIRLPOST_GAMMU_INJECT "/usr/bin/gammu-smsd-inject"
#endif

namespace {

// How long one hand-over may take before the child is stopped; an SQL service
// whose server does not answer must not hold the gateway forever.
constexpr int InjectTimeoutMs = 120 * 1000;
// The child's output that is kept; the rest is read and dropped.
constexpr std::size_t OutputKept = 64 * 1024;

constexpr std::string_view IdMarker = "Written message with ID ";
constexpr int RefusedMessageExit = 1;

std::string LastLine(const std::string &output) {
    std::size_t end = output.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return std::string();
    const std::size_t start = output.find_last_of('\n', end);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return output.substr(from, std::min<std::size_t>(end + 1 - from, 300));
}

// What follows the marker, up to the line end.
std::string Location(const std::string &output) {
    const std::size_t at = output.find(IdMarker);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + IdMarker.size();
    return output.substr(from, output.find_first_of("\r\n", from) - from);
}

// The id in a location: a path keeps its last part.
std::string MessageId(const std::string &location) {
    const std::size_t slash = location.find_last_of('/');
    return slash == std::string::npos ? location : location.substr(slash + 1);
}

Injection NotTaken(std::string reason) { return Injection{Outcome::TryLater(std::move(reason)), {}, false}; }

// Reads the child's output until it closes the pipe or the time is up.
bool ReadOutput(int fd, std::string &output) {
    char buffer[4096];
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, InjectTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        if (output.size() < OutputKept)
            output.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

Injection InjectIntoSmsd(const std::string &smsdrc, const SmsdMessage &message, const std::vector<int> &heldLocks) {
    const std::string length = std::to_string(message.characters);
    std::vector<const char *> args{QUIRLPOST_GAMMU_INJECT, "-c", smsdrc.c_str(), "TEXT", message.number.c_str()};
    if (message.unicode)
        args.push_back("-unicode");
    args.insert(args.end(), {"-len", length.c_str(), "-textutf8", message.utf8Text.c_str(), nullptr});
    // Gammu reads nothing else from the environment that matters here.
    const char *const environment[] = {"LC_ALL=C.UTF-8", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", nullptr};

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return NotTaken(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    // Copies above any descriptor the child gets, so that handing one to 3 can
    // never overwrite another still to be handed on.
    std::vector<int> copies;
    for (const int lock : heldLocks)
        if (lock >= 0)
            copies.push_back(fcntl(lock, F_DUPFD_CLOEXEC, 100));
    int inherited = 3;
    for (const int copy : copies)
        if (copy >= 0)
            posix_spawn_file_actions_adddup2(&actions, copy, inherited++);
    // The gateway blocks its stop signals to read them in turn; the child gets
    // the default handling back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, args.front(), &actions, &attributes, const_cast<char **>(args.data()),
                                    const_cast<char **>(environment));
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (const int copy : copies)
        if (copy >= 0)
            close(copy);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return NotTaken(std::string(QUIRLPOST_GAMMU_INJECT ": ") + std::strerror(spawned));
    }

    std::string output;
    const bool finished = ReadOutput(out[0], output);
    close(out[0]);
    if (!finished)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string location = Location(output);
    if (finished && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !location.empty())
        return Injection{Outcome::HandedOver(MessageId(location)), location, false};
    if (!finished)
        return Injection{Outcome::TryLater("gammu-smsd-inject antwortet nicht"), location, true};
    if (WIFSIGNALED(status))
        return Injection{Outcome::TryLater("gammu-smsd-inject durch Signal " + std::to_string(WTERMSIG(status)) +
                                           " beendet"),
                         location, true};
    // Exit code 1: Gammu could not make an SMS of the message ("Failed to
    // create message"), which no later try changes.
    if (WIFEXITED(status) && WEXITSTATUS(status) == RefusedMessageExit)
        return Injection{Outcome::Refused(LastLine(output).empty() ? "gammu-smsd-inject kann daraus keine SMS machen"
                                                                   : LastLine(output)),
                         location, false};
    if (LastLine(output).empty())
        return NotTaken("gammu-smsd-inject endete mit Status " +
                        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return NotTaken(LastLine(output));
}
