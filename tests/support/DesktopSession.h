#pragma once
// The real program driven as a user drives it, on an X server of the test's
// own: child processes that end with their objects, Xvfb, a session bus that
// carries the accessibility bus, xdotool, and the status line read the way a
// screen reader hears it.

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

bool OnPath(const char *tool);

// A child process started in `dir` with its stderr discarded; ended when the
// object goes.
class Child {
public:
    Child(const std::string &dir, const std::vector<std::string> &args);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The exit code once the child has ended by itself within `seconds`; none
    // when it is still running then or was ended by a signal.
    std::optional<int> WaitForExit(int seconds);

    // Its process id, by which xdotool tells its windows from others.
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Xvfb on a free display; DISPLAY and QT_QPA_PLATFORM (xcb) lead there from now on.
class XServer {
public:
    explicit XServer(const std::string &dir);
    // False when the server did not start.
    bool Running() const { return running_; }

private:
    std::unique_ptr<Child> server_;
    bool running_ = false;
};

// A session bus of its own, with a runtime folder of its own in `dir`;
// DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR lead there from now on, and Qt
// programs started afterwards join the accessibility bus it starts.
class SessionBus {
public:
    explicit SessionBus(const std::string &dir);
    bool Running() const { return running_; }

private:
    std::unique_ptr<Child> bus_;
    bool running_ = false;
};

// Whether a window manager has taken the display within `seconds`, as its
// mark on the root window says.
bool WindowManagerRunning(int seconds);

// Runs xdotool with the display of this test.
bool Xdotool(const std::string &args);

// Focus on the window of `program` whose title begins with `title`, once it
// is shown; among several programs on one display.
bool FocusWindowOf(const Child &program, const std::string &title);

// The status line of the running Quirlpost as the accessibility bus reports
// it, once it is not empty (once it begins with `prefix`, where one is given),
// or "" when no such text comes within `seconds`.
std::string StatusLine(int seconds, const std::string &prefix = "");
