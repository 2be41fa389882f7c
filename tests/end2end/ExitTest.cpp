#include "support/AddressBooks.h"
#include "support/DesktopSession.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>

TEST(Program, WithoutAReachableDisplayItSaysSoInGermanAndEndsWithCodeOne) {
    const struct {
        const char *name;
        const char *environment;
        const char *says;
    } cases[] = {
        {"none set", "-u DISPLAY -u WAYLAND_DISPLAY", "ist gesetzt"},
        {"X server gone", "-u WAYLAND_DISPLAY DISPLAY=:93", "ist erreichbar"},
        {"compositor gone", "-u DISPLAY WAYLAND_DISPLAY=/nonexistent/wayland-7", "ist erreichbar"},
        {"both gone", "DISPLAY=:93 WAYLAND_DISPLAY=wayland-93", "ist erreichbar"},
    };
    for (const auto &c : cases) {
        TestDir dir;
        const std::string command = std::string("env -u QT_QPA_PLATFORM ") + c.environment + " '" +
                                    QUIRLPOST_EXE + "' 2>&1";
        FILE *child = ::popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        std::string output;
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), child))
            output += buffer.data();
        const int status = ::pclose(child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
        EXPECT_EQ(output.rfind("Quirlpost braucht eine grafische Oberfläche", 0), 0u) << c.name << ": " << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.name << ": " << output;
        EXPECT_TRUE(TestDir::Entries().empty()) << c.name;
    }
}

// Closed through the window manager as soon as its window is there, the
// program ends with code 0, also while what it began beside the window at
// start, the reading of a large address book and the loading of plug-ins, may
// still be under way.
TEST(Program, ClosedAsSoonAsItsWindowIsThereItEndsWithCodeZero) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("openbox") || !OnPath("xprop"))
        GTEST_SKIP() << "needs Xvfb, xdotool, openbox and xprop (bash scripts/setup)";
    // Qt's X11 platform keeps a D-Bus buffer for the process's lifetime.
    const char *lsan = std::getenv("LSAN_OPTIONS");
    ::setenv("LSAN_OPTIONS",
             ((lsan && *lsan ? std::string(lsan) + ":" : "") + "suppressions=" X11_LSAN_SUPPRESSIONS).c_str(), 1);
    const struct {
        const char *name;
        int entries;
    } cases[] = {{"empty directory", -1}, {"no address book", 0}, {"100,000 entries", 100000}};
    for (const auto &c : cases) {
        TestDir dir;
        if (c.entries >= 0) {
            TestDir::Write("config", "0171555\r\nspool\r\n\r\n -- Gruss\r\nJ\r\n");
            if (c.entries > 0)
                TestDir::Write("adressbuch", NumberedBook(c.entries));
        }
        const XServer server(dir.Path());
        ASSERT_TRUE(server.Running()) << c.name;
        const Child windowManager(dir.Path(), {"openbox", "--sm-disable"});
        ASSERT_TRUE(WindowManagerRunning(20)) << c.name;
        Child program(dir.Path(), {QUIRLPOST_EXE});
        ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowactivate --sync >/dev/null"))
            << c.name;
        // The window manager's key for closing the active window.
        ASSERT_TRUE(Xdotool("key alt+F4")) << c.name;
        const std::optional<int> code = program.WaitForExit(20);
        ASSERT_TRUE(code.has_value()) << c.name << ": still running or killed";
        EXPECT_EQ(*code, 0) << c.name;
    }
}
