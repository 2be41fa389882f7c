#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

TEST(Program, WithoutADisplayItSaysSoInGermanAndEndsWithAnError) {
    TestDir dir;
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                                QUIRLPOST_EXE + "' 2>&1";
    FILE *child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), child))
        output += buffer.data();
    const int status = ::pclose(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("grafische Oberfläche"), std::string::npos) << output;
    EXPECT_TRUE(TestDir::Entries().empty());
}
