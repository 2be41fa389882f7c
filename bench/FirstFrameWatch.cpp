// Times a program's first complete frame from outside, as the X server sees it:
//   first_frame_watch PROGRAM [ARGUMENTS...]
// starts PROGRAM on $DISPLAY and watches every top-level window it creates with
// the DAMAGE extension. The frame is complete at the last damage before the
// windows stay still for a quiet spell; the program is then killed. Prints the
// milliseconds from exec to that last damage and the peak resident set in kB.
// The quiet spell is shorter than half a cursor blink, so a blinking text
// cursor does not count as part of the frame.

#include "DamageWatch.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto QuietSpell = std::chrono::milliseconds(300);
constexpr auto GiveUpAfter = std::chrono::seconds(30);

} // namespace

void Fail(const char *what) {
    std::fprintf(stderr, "first_frame_watch: %s\n", what);
    std::exit(2);
}

int main(int argc, char *argv[]) {
    if (argc < 2)
        Fail("usage: first_frame_watch PROGRAM [ARGUMENTS...]");
    Watch watch;

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0)
        Fail("cannot start the program");

    bool seen = false;
    bool exited = false;
    int status = 0;
    Clock::time_point last = start;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - start > GiveUpAfter)
            break;
        if (seen && now - last >= QuietSpell)
            break;
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            if (watch.Drain())
                last = Clock::now();
            break;
        }
        const auto wait = seen ? QuietSpell - (now - last) : std::chrono::milliseconds(20);
        pollfd descriptor{watch.Descriptor(), POLLIN, 0};
        const int ready = poll(
            &descriptor, 1,
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) +
                1);
        if (ready < 0 && errno != EINTR)
            Fail("poll failed");
        if (watch.Drain()) {
            last = Clock::now();
            seen = true;
        }
    }

    rusage usage{};
    if (!exited) {
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
    } else {
        getrusage(RUSAGE_CHILDREN, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Fail("the program failed");
    }
    if (!seen)
        Fail("the program drew no frame");
    std::printf("%.2f %ld\n", std::chrono::duration<double, std::milli>(last - start).count(),
                usage.ru_maxrss);
    return 0;
}
