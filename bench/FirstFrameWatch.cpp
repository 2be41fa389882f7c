// Times a program's first complete frame from outside, as the X server sees it:
//   first_frame_watch PROGRAM [ARGUMENTS...]
// starts PROGRAM on $DISPLAY and watches every top-level window it creates with
// the DAMAGE extension. The frame is complete at the last damage before the
// windows stay still for a quiet spell; the program is then killed. Prints the
// milliseconds from exec to that last damage and the peak resident set in kB.
// The quiet spell is shorter than half a cursor blink, so a blinking text
// cursor does not count as part of the frame.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

[[noreturn]] void Fail(const char *what) {
    std::fprintf(stderr, "first_frame_watch: %s\n", what);
    std::exit(2);
}

struct FreeEvent {
    void operator()(xcb_generic_event_t *event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// The connection, watching for windows made on the root and their damage.
class Watch {
public:
    Watch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            Fail("no X server on $DISPLAY");
        const xcb_query_extension_reply_t *damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            Fail("the X server has no DAMAGE extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(connection_,
                                                 xcb_damage_query_version(connection_,
                                                                          XCB_DAMAGE_MAJOR_VERSION,
                                                                          XCB_DAMAGE_MINOR_VERSION),
                                                 nullptr));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Checked, so the mask is in force before the program starts.
        if (xcb_generic_error_t *error =
                xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                   connection_, root, XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            Fail("cannot watch the root window");
        }
    }
    ~Watch() { xcb_disconnect(connection_); }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    int Descriptor() const { return xcb_get_file_descriptor(connection_); }

    // Handles every queued event; true if one of them was damage.
    bool Drain() {
        bool damaged = false;
        while (Event event{xcb_poll_for_event(connection_)}) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Each new top-level window is watched from its creation on, so
                // no drawing after its first map can slip by.
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event.get());
                xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(connection_);
            } else if (type == damageNotify_) {
                damaged = true;
            }
            // Errors (a window gone before it could be watched) and other events
            // say nothing about the frame.
        }
        if (xcb_connection_has_error(connection_))
            Fail("lost the X server");
        return damaged;
    }

private:
    xcb_connection_t *connection_;
    uint8_t damageNotify_ = 0;
};

} // namespace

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
