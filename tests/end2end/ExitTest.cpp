#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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
