// The real program with its spool on a share, once per kind of share: a
// message typed on an X server of the test's own, a recipient picked from the
// list by keyboard, "Senden". The status line, read as a screen reader hears
// it, says "Sendeauftrag erstellt." with the job's name, and the job stands on
// the share under that name with the message, the signature and the number.

#include "ShareMount.h"

#include "support/DesktopSession.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ProgramOnShare : public ::testing::TestWithParam<ShareKind> {};

} // namespace

TEST_P(ProgramOnShare, ASentMessageSaysSendeauftragErstelltAndTheJobIsOnTheShare) {
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon"})
        if (!OnPath(tool))
            GTEST_SKIP() << "needs Xvfb, xdotool and dbus-daemon (bash scripts/setup)";
    const ShareMount share(GetParam(), 1);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    const std::string desktop = share.WorkDir() + "/desktop";
    std::filesystem::create_directory(desktop);
    TestDir::Write(desktop + "/config", "0815 4711\r\n" + share.Mount(0) + "\r\n\r\n -- Gruss\r\nJ\r\n");
    TestDir::Write(desktop + "/adressbuch", "01712345678 Anna Berg\r\n");

    const SessionBus bus(desktop);
    ASSERT_TRUE(bus.Running());
    const XServer server(desktop);
    ASSERT_TRUE(server.Running());
    const Child program(desktop, {QUIRLPOST_EXE});
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name '^Quirlpost$' windowfocus --sync >/dev/null"));
    // Type, Tab into the address list (its first entry becomes current and
    // selected), Return chooses it, Alt+S presses "Senden".
    ASSERT_TRUE(Xdotool("type --delay 30 'Bin gleich da'"));
    ASSERT_TRUE(Xdotool("key --delay 200 Tab Return alt+s"));

    // A slow accessibility registry may keep the first look waiting for its
    // own 25 s timeout; the time allowed leaves room for a second look.
    const std::string status = StatusLine(60);
    const std::string said = "Sendeauftrag erstellt. (";
    std::string onShare;
    for (const std::string &entry : TestDir::Entries(share.Export()))
        onShare += " " + entry;
    ASSERT_EQ(status.rfind(said, 0), 0u) << "status line: \"" << status << "\", on the share:" << onShare;
    ASSERT_EQ(status.back(), ')') << status;
    const std::string job = status.substr(said.size(), status.size() - said.size() - 1);
    EXPECT_EQ(TestDir::Read(share.Export() + "/" + job), "NACHRICHT  = Bin gleich da -- Gruss\r\n"
                                                         "ABSENDER   = 0815 4711\r\n"
                                                         "EMPFAENGER = 01712345678\r\n"
                                                         "AB_UHRZEIT = \r\n");
    // Nothing else: no scratch file or reservation left beside the job.
    EXPECT_EQ(TestDir::Entries(share.Export()), std::vector<std::string>{job});
}

INSTANTIATE_TEST_SUITE_P(Shares, ProgramOnShare,
                         ::testing::Values(ShareKind::Sshfs, ShareKind::Fat, ShareKind::Smb), ShareParamName);
