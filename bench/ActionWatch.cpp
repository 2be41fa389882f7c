// Times what a user does with the keyboard from outside, as the X server sees it:
//   action_watch PROGRAM [ARGUMENTS...] -- STEP...
// starts PROGRAM on $DISPLAY, waits for its first complete frame and then for
// the start-up to settle, and plays the steps as keys typed on the server's
// keyboard (XTEST). A timed step runs from its key press to the last damage
// before the windows stay still for a quiet spell, which is shorter than half
// a cursor blink: a text field with the focus blinks from half a second after
// it got it, so a timed key is best pressed on a button or list. The program
// is killed after the last step. Steps:
//   k:KEYS                 presses KEYS: one key or a chord ("Alt_L+m")
//   t:LABEL:KEYS           the same, timed; prints "LABEL MILLISECONDS"
//   w:TEXT                 types TEXT (digits, small letters), key after key
//   s:LABEL:TEXT           the same, timed from the first key
//   r:LABEL:KEY:COUNT:MS   presses KEY COUNT times, one every MS milliseconds,
//                          as a held key repeats; prints "LABEL ANSWERED COUNT":
//                          how many presses a repaint answered before the next
// Key names: Tab, Return, End, Home, Next, Down, Escape, Alt_L, Shift_L, or a digit or
// small letter.

#include "DamageWatch.h"

#include <xcb/xtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto FrameQuiet = std::chrono::milliseconds(300);
constexpr auto StartUpSettles = std::chrono::seconds(2);
// Longer than any pause within one action, shorter than half a cursor blink.
constexpr auto ActionQuiet = std::chrono::milliseconds(250);
constexpr auto GiveUpAfter = std::chrono::seconds(30);

std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

xcb_keysym_t KeysymOf(const std::string &name) {
    static const struct {
        const char *name;
        xcb_keysym_t keysym;
    } named[] = {{"Tab", 0xff09}, {"Return", 0xff0d}, {"End", 0xff57}, {"Home", 0xff50},
                 {"Next", 0xff56}, {"Down", 0xff54}, {"Escape", 0xff1b}, {"Alt_L", 0xffe9},
                 {"Shift_L", 0xffe1}};
    for (const auto &key : named)
        if (name == key.name)
            return key.keysym;
    if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'a' && name[0] <= 'z')))
        return static_cast<unsigned char>(name[0]);
    Fail("unknown key name");
}

// The watched connection, with the keyboard of the X server.
class Keyboard {
public:
    explicit Keyboard(Watch &watch) : watch_(watch), connection_(watch.Connection()) {
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(connection_, &xcb_test_id);
        if (!test || !test->present)
            Fail("the X server has no XTEST extension");
        const xcb_setup_t *setup = xcb_get_setup(connection_);
        first_ = setup->min_keycode;
        const auto reply = xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, first_, static_cast<uint8_t>(setup->max_keycode - first_ + 1)),
            nullptr);
        if (!reply)
            Fail("cannot read the keyboard mapping");
        perCode_ = reply->keysyms_per_keycode;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        mapping_.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // Presses the keys of a chord in order and lets them go in reverse.
    void Press(const std::vector<std::string> &chord) {
        for (const std::string &key : chord)
            Send(XCB_KEY_PRESS, key);
        for (auto key = chord.rbegin(); key != chord.rend(); ++key)
            Send(XCB_KEY_RELEASE, *key);
        xcb_flush(connection_);
    }

    void Type(const std::string &text) {
        for (char c : text)
            Press({std::string(1, c)});
    }

    // Waits until the windows have stayed still for `quiet` since `from` or
    // their last damage; returns the time of that damage, or `from` if none.
    Clock::time_point Settle(Clock::time_point from, std::chrono::milliseconds quiet) {
        Clock::time_point last = from;
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now - last >= quiet)
                return last;
            if (now - from > GiveUpAfter)
                Fail("the windows never stayed still");
            if (Wait(last + quiet - now))
                last = Clock::now();
        }
    }

    // Waits up to `span` for damage; true if there was some.
    bool Wait(Clock::duration span) {
        pollfd descriptor{watch_.Descriptor(), POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
        if (poll(&descriptor, 1, static_cast<int>(ms < 0 ? 0 : ms) + 1) < 0 && errno != EINTR)
            Fail("poll failed");
        return watch_.Drain();
    }

private:
    void Send(uint8_t type, const std::string &key) {
        const xcb_keysym_t keysym = KeysymOf(key);
        for (std::size_t i = 0; i < mapping_.size(); i += perCode_)
            if (mapping_[i] == keysym) {
                xcb_test_fake_input(connection_, type, static_cast<uint8_t>(first_ + i / perCode_),
                                    XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
                return;
            }
        Fail("a key is not on the keyboard");
    }

    Watch &watch_;
    xcb_connection_t *connection_;
    xcb_keycode_t first_ = 0;
    std::size_t perCode_ = 1;
    std::vector<xcb_keysym_t> mapping_;
};

void Report(const std::string &label, Clock::time_point from, Clock::time_point last) {
    std::printf("%s %.2f\n", label.c_str(), Milliseconds(last - from).count());
    std::fflush(stdout);
}

// Presses `key` `count` times, one every `interval`; returns how many presses
// were answered by damage before the next one.
int Repeat(Keyboard &keyboard, const std::string &key, int count, std::chrono::milliseconds interval) {
    int answered = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        keyboard.Press({key});
        bool repainted = false;
        const Clock::time_point next = start + (i + 1) * interval;
        for (Clock::time_point now; (now = Clock::now()) < next;)
            repainted = keyboard.Wait(next - now) || repainted;
        answered += repainted ? 1 : 0;
    }
    return answered;
}

void Play(Keyboard &keyboard, const std::string &step) {
    const std::vector<std::string> parts = Split(step, ':');
    const std::string &kind = parts[0];
    if (kind == "k" && parts.size() == 2) {
        keyboard.Press(Split(parts[1], '+'));
        keyboard.Settle(Clock::now(), ActionQuiet);
    } else if (kind == "t" && parts.size() == 3) {
        const Clock::time_point from = Clock::now();
        keyboard.Press(Split(parts[2], '+'));
        Report(parts[1], from, keyboard.Settle(from, ActionQuiet));
    } else if (kind == "w" && parts.size() == 2) {
        keyboard.Type(parts[1]);
        keyboard.Settle(Clock::now(), ActionQuiet);
    } else if (kind == "s" && parts.size() == 3) {
        const Clock::time_point from = Clock::now();
        keyboard.Type(parts[2]);
        Report(parts[1], from, keyboard.Settle(from, ActionQuiet));
    } else if (kind == "r" && parts.size() == 5) {
        const int count = std::atoi(parts[3].c_str());
        const int answered =
            Repeat(keyboard, parts[2], count, std::chrono::milliseconds(std::atoi(parts[4].c_str())));
        std::printf("%s %d %d\n", parts[1].c_str(), answered, count);
        std::fflush(stdout);
        keyboard.Settle(Clock::now(), ActionQuiet);
    } else {
        Fail("unknown step");
    }
}

} // namespace

void Fail(const char *what) {
    std::fprintf(stderr, "action_watch: %s\n", what);
    std::exit(2);
}

int main(int argc, char *argv[]) {
    int steps = 1;
    while (steps < argc && std::string(argv[steps]) != "--")
        ++steps;
    if (steps < 2 || steps == argc)
        Fail("usage: action_watch PROGRAM [ARGUMENTS...] -- STEP...");
    argv[steps] = nullptr;
    Watch watch;
    Keyboard keyboard(watch);

    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0)
        Fail("cannot start the program");
    // The first frame: the first damage, then a quiet spell; then the start-up's
    // work after the frame.
    const Clock::time_point start = Clock::now();
    while (!keyboard.Wait(std::chrono::milliseconds(20)))
        if (Clock::now() - start > GiveUpAfter || waitpid(child, nullptr, WNOHANG) == child)
            Fail("the program drew no frame");
    keyboard.Settle(Clock::now(), FrameQuiet);
    std::this_thread::sleep_for(StartUpSettles);
    keyboard.Settle(Clock::now(), FrameQuiet);

    for (int i = steps + 1; i < argc; ++i)
        Play(keyboard, argv[i]);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 0;
}
