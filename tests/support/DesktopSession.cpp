#include "support/DesktopSession.h"

#include "support/WaitUntil.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts `args` with the number of the write end of a fresh pipe in place of
// "{fd}", and returns the first line the child writes there.
std::string FirstLineFrom(std::unique_ptr<Child> &child, const std::string &dir, std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "";
    for (std::string &arg : args)
        if (const std::size_t at = arg.find("{fd}"); at != std::string::npos)
            arg.replace(at, 4, std::to_string(fds[1]));
    child = std::make_unique<Child>(dir, args);
    ::close(fds[1]);
    std::string line;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    return line;
}

} // namespace

bool OnPath(const char *tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

Child::Child(const std::string &dir, const std::vector<std::string> &args) {
    pid_ = ::fork();
    if (pid_ == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(127);
        std::vector<char *> argv;
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stderr))
            ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
}

std::optional<int> Child::WaitForExit(int seconds) {
    std::optional<int> code;
    WaitUntil(seconds, [this, &code] {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        pid_ = -1;
        if (WIFEXITED(status))
            code = WEXITSTATUS(status);
        return true;
    });
    return code;
}

Child::~Child() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

XServer::XServer(const std::string &dir) {
    // -noreset: by default Xvfb starts over whenever its last client leaves,
    // and drops a client that is connecting at that moment, such as a window
    // manager started while xprop asks whether one is there.
    const std::string number =
        FirstLineFrom(server_, dir,
                      {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    running_ = !number.empty();
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

SessionBus::SessionBus(const std::string &dir) {
    // A runtime folder of its own: the accessibility bus that the session
    // bus starts puts its socket there under a fixed name, which two tests
    // at once would otherwise share, each breaking the other's.
    const std::string runtime = dir + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string address =
        FirstLineFrom(bus_, dir, {"dbus-daemon", "--session", "--nofork", "--print-address={fd}"});
    running_ = !address.empty();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // Qt offers its widgets to the accessibility bus without a screen reader asking.
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
}

bool WindowManagerRunning(int seconds) {
    return WaitUntil(seconds, [] {
        return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
    });
}

bool Xdotool(const std::string &args) { return std::system(("xdotool " + args).c_str()) == 0; }

bool FocusWindowOf(const Child &program, const std::string &title) {
    // Without --all, xdotool takes a window of that process or of that title.
    return Xdotool("search --sync --all --onlyvisible --pid " + std::to_string(program.Pid()) + " --name '^" + title +
                   "' windowfocus --sync >/dev/null");
}

std::string StatusLine(int seconds, const std::string &prefix) {
    // The prefix goes to the script as an argument of its own, quoted for the shell.
    std::string quoted = "'";
    for (const char c : prefix)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command =
        "/usr/bin/python3 '" STATUS_LINE_SCRIPT "' " + std::to_string(seconds) + " " + quoted;
    FILE *reader = ::popen(command.c_str(), "r");
    if (!reader)
        return "";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, reader))
        text += buffer;
    ::pclose(reader);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}
