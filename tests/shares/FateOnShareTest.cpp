// The fate of a message reaches the desktop that sent it through the share it
// sent it on: the real program writes its job into an sshfs mount of the
// spool, the real gateway on the server's side hands it to a real Gammu SMSD
// (dummy phone), and the program's status line, read as a screen reader
// hears it, says that the message was sent: the desktop reads its job's
// status record through the mount, which sends no change notifications.

#include "GammuSmsd.h"
#include "GatewayRun.h"
#include "ShareMount.h"

#include "support/DesktopSession.h"
#include "support/TestDir.h"
#include "support/TimeZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

TEST(FateOnShare, TheDesktopOnAnSshfsMountLearnsThatItsMessageWasSent) {
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon"})
        if (!OnPath(tool))
            GTEST_SKIP() << "needs Xvfb, xdotool and dbus-daemon (bash scripts/setup)";
    if (!GammuSmsd::Installed())
        GTEST_SKIP() << "needs gammu-smsd (bash scripts/setup)";
    const ShareMount share(ShareKind::Sshfs, 1);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    const std::string desktop = share.WorkDir() + "/desktop";
    std::filesystem::create_directory(desktop);
    TestDir::Write(desktop + "/config", "0815 4711\r\n" + share.Mount(0) + "\r\n\r\n\r\nJ\r\n");
    TestDir::Write(desktop + "/adressbuch", "01712345678 Anna Berg\r\n");

    GammuSmsd smsd(share.WorkDir() + "/smsd");
    ASSERT_TRUE(smsd.Start());
    const std::string log = share.WorkDir() + "/gateway.log";
    GatewayProcess gateway({"--smsdrc", smsd.Config(), share.Export()}, log);

    const SessionBus bus(desktop);
    ASSERT_TRUE(bus.Running());
    const XServer server(desktop);
    ASSERT_TRUE(server.Running());
    const Child program(desktop, {QUIRLPOST_EXE});
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowfocus --sync >/dev/null"));
    ASSERT_TRUE(Xdotool("type --delay 30 'Komme später'"));
    ASSERT_TRUE(Xdotool("key --delay 200 Tab Return alt+s"));

    const std::string status = StatusLine(60, "SMS an ");
    const auto seenAt = std::chrono::system_clock::now();
    const auto sent = GammuSmsd::Messages(smsd.Sent());
    ASSERT_EQ(sent.size(), 1u) << TestDir::Read(log);
    struct stat moved {};
    ASSERT_EQ(stat((smsd.Sent() + "/" + sent[0].file).c_str(), &moved), 0);
    EXPECT_EQ(status, "SMS an Anna Berg gesendet (" + ClockText(moved.st_ctime) + ")") << TestDir::Read(log);
    std::cout << "On sshfs, from SMSD's move into its sent folder to the status line: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     seenAt - std::chrono::system_clock::from_time_t(moved.st_ctime))
                     .count()
              << " ms (to within a second)\n";
}
