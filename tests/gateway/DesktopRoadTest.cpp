// The whole road once as a user takes it: a message typed into the real
// Quirlpost on an X server of its own, a recipient picked from the list by
// keyboard, "Senden"; then the real gateway hands the job to a real Gammu
// SMSD, and the dummy phone sends it with the right number and the exact text.

#include "FakeModem.h"
#include "GatewayFixture.h"

#include "support/DesktopSession.h"
#include "support/TimeZone.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <string>
#include <thread>

TEST_F(GatewayFixture, AMessageTypedIntoTheRealProgramReachesTheDummyPhone) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (bash scripts/setup)";
    const std::string desktop = dir_.Path() + "/desktop";
    std::filesystem::create_directory(desktop);
    // Sender, spool, no log file, a signature with an umlaut (code page 850),
    // send at once.
    TestDir::Write(desktop + "/config", "0815 4711\r\n" + spool_ + "\r\n\r\n -- Gr\x81\xe1" "e\r\nJ\r\n");
    TestDir::Write(desktop + "/adressbuch", "01712345678 Anna Berg\r\n");

    const XServer server(desktop);
    ASSERT_TRUE(server.Running());

    Child program(desktop, {QUIRLPOST_EXE});
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowfocus --sync >/dev/null"));
    // Type, Tab into the address list (its first entry becomes current and
    // selected), Return chooses it, Alt+S presses "Senden". xdotool types "ö"
    // through a key it maps for the moment; the slower pace keeps that mapping
    // until a loaded program has read the key.
    ASSERT_TRUE(Xdotool("type --delay 150 'Hallo aus Köln'"));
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

TEST_F(GatewayFixture, TheProgramThatSentAMessageSaysInItsStatusLineWhenTheModemSentIt) {
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon"})
        if (!OnPath(tool))
            GTEST_SKIP() << "needs Xvfb, xdotool and dbus-daemon (bash scripts/setup)";
    const std::string desktop = dir_.Path() + "/desktop";
    std::filesystem::create_directory(desktop);
    TestDir::Write(desktop + "/config", "0815 4711\r\n" + spool_ + "\r\n\r\n\r\nJ\r\n");
    TestDir::Write(desktop + "/adressbuch", "01712345678 Anna Ma\xe1\r\n");

    const SessionBus bus(desktop);
    ASSERT_TRUE(bus.Running());
    const XServer server(desktop);
    ASSERT_TRUE(server.Running());
    ASSERT_TRUE(smsd_->Start());
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args(), log);

    const Child program(desktop, {QUIRLPOST_EXE});
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowfocus --sync >/dev/null"));
    ASSERT_TRUE(Xdotool("type --delay 30 'Bin gleich da'"));
    ASSERT_TRUE(Xdotool("key --delay 200 Tab Return alt+s"));

    // What a screen reader hears once the gateway has seen SMSD send it.
    const std::string status = StatusLine(60, "SMS an ");
    const auto seenAt = std::chrono::system_clock::now();
    const auto sent = GammuSmsd::Messages(smsd_->Sent());
    ASSERT_EQ(sent.size(), 1u) << TestDir::Read(log);
    struct stat moved {};
    ASSERT_EQ(stat((smsd_->Sent() + "/" + sent[0].file).c_str(), &moved), 0);
    EXPECT_EQ(status, "SMS an Anna Maß gesendet (" + ClockText(moved.st_ctime) + ")") << TestDir::Read(log);
    std::cout << "From SMSD's move into its sent folder to the status line: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     seenAt - std::chrono::system_clock::from_time_t(moved.st_ctime))
                     .count()
              << " ms (to within a second)\n";
}

TEST_F(GatewayFixture, AFailedMessageIsSaidInTheStatusLineAndTheMinimizedWindowAsksForAttention) {
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon", "openbox", "xprop"})
        if (!OnPath(tool))
            GTEST_SKIP() << "needs Xvfb, xdotool, dbus-daemon, openbox and xprop (bash scripts/setup)";
    const std::string desktop = dir_.Path() + "/desktop";
    std::filesystem::create_directory(desktop);
    TestDir::Write(desktop + "/config", "0815 4711\r\n" + spool_ + "\r\n\r\n\r\nJ\r\n");
    TestDir::Write(desktop + "/adressbuch", "0170999 Rolf\r\n");
    // A modem that refuses the number: the real SMSD fails to send it.
    FakeModem::Options refusing;
    refusing.failNumber = "0170999";
    const FakeModem modem(dir_.Path() + "/modem", dir_.Path() + "/modem.log", refusing);
    ASSERT_TRUE(modem.Up());
    smsd_ = std::make_unique<GammuSmsd>(dir_.Path() + "/modem-smsd", modem);

    const SessionBus bus(desktop);
    ASSERT_TRUE(bus.Running());
    const XServer server(desktop);
    ASSERT_TRUE(server.Running());
    const Child windowManager(desktop, {"openbox"});
    ASSERT_TRUE(WindowManagerRunning(10));
    const Child program(desktop, {QUIRLPOST_EXE});
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowfocus --sync >/dev/null"));
    ASSERT_TRUE(Xdotool("type --delay 30 'Geht nicht'"));
    ASSERT_TRUE(Xdotool("key --delay 200 Tab Return alt+s"));
    ASSERT_EQ(StatusLine(30, "Sendeauftrag erstellt").rfind("Sendeauftrag erstellt", 0), 0u);
    // The user turns to other work.
    FILE *search = popen("xdotool search --onlyvisible --name '^Quirlpost$' | head -n 1", "r");
    ASSERT_NE(search, nullptr);
    char id[64] = "";
    const bool found = std::fgets(id, sizeof id, search) != nullptr;
    pclose(search);
    ASSERT_TRUE(found);
    const std::string window = std::to_string(std::stoul(id));
    ASSERT_TRUE(Xdotool("windowminimize --sync " + window));

    ASSERT_TRUE(smsd_->Start());
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args(), log);
    const std::string status = StatusLine(90, "SMS an ");
    EXPECT_EQ(status, "SMS an Rolf nicht gesendet: Error getting send status of message: Unknown error. "
                      "(UNKNOWN[27]), Sendestatus 38")
        << TestDir::Read(log) << smsd_->LogText();
    // The window manager marks the window, as the program asked it to.
    FILE *xprop = popen(("xprop -id " + window + " _NET_WM_STATE").c_str(), "r");
    ASSERT_NE(xprop, nullptr);
    std::string state;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, xprop))
        state += buffer;
    pclose(xprop);
    EXPECT_NE(state.find("_NET_WM_STATE_DEMANDS_ATTENTION"), std::string::npos) << state;
}
