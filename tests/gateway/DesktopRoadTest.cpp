// The whole road once as a user takes it: a message typed into the real
// Quirlpost on an X server of its own, a recipient picked from the list by
// keyboard, "Senden"; then the real gateway hands the job to a real Gammu
// SMSD, and the dummy phone sends it with the right number and the exact text.

#include "GatewayFixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool OnPath(const char *tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process, ended when the object goes.
class Child {
public:
    Child(const std::string &dir, const std::vector<std::string> &args) {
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
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

private:
    pid_t pid_ = -1;
};

// Runs xdotool with the display of this test.
bool Xdotool(const std::string &args) { return std::system(("xdotool " + args).c_str()) == 0; }

} // namespace

TEST_F(GatewayFixture, AMessageTypedIntoTheRealProgramReachesTheDummyPhone) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (bash scripts/setup)";
    const std::string desktop = dir_.Path() + "/desktop";
    std::filesystem::create_directory(desktop);
    // Sender, spool, no log file, a signature with an umlaut (code page 850),
    // send at once.
    TestDir::Write(desktop + "/config", "0815 4711\r\n" + spool_ + "\r\n\r\n -- Gr\x81\xe1" "e\r\nJ\r\n");
    TestDir::Write(desktop + "/adressbuch", "01712345678 Anna Berg\r\n");

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    Child server(desktop, {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24",
                           "-nolisten", "tcp"});
    ::close(pipeFds[1]);
    char number[16] = {};
    ASSERT_GT(::read(pipeFds[0], number, sizeof number - 1), 0);
    ::close(pipeFds[0]);
    const std::string display = ":" + std::string(number, std::strcspn(number, "\n"));
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    Child program(desktop, {QUIRLPOST_EXE});
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowfocus --sync >/dev/null"));
    // Type, Tab into the address list (its first entry becomes current and
    // selected), Return chooses it, Alt+S presses "Senden".
    ASSERT_TRUE(Xdotool("type --delay 30 'Hallo aus Köln'"));
    ASSERT_TRUE(Xdotool("key --delay 200 Tab Return alt+s"));
    for (int i = 0; i < 100 && SpoolJobs().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(SpoolJobs().size(), 1u);

    ASSERT_TRUE(smsd_->Start());
    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_TRUE(smsd_->WaitForSent(1, 60)) << run.log;
    const auto sent = GammuSmsd::Messages(smsd_->Sent());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].number, "01712345678");
    EXPECT_EQ(sent[0].text, Utf16("Hallo aus Köln -- Grüße"));
}
