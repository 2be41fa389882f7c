// One `config` in a shared folder, used by two real programs on one X server,
// each through a mount of its own (sshfs without its attribute cache, as the
// README asks for shared folders, or SMB through smbnetfs), as two machines
// use it. Both open the settings dialog on the same settings; then, by keys
// as a user types them, one changes the sender number and saves, and the
// other, whose dialog still shows the old number, changes the signature and
// saves. The file on the share keeps both changes, and the second save's
// status line, as a screen reader hears it, says that it took in what the
// other saved.

#include "TwoDesktopsOnX.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// In the open settings dialog of `program`: the field of the label with Alt
// letter `field` emptied and `text` typed in, then "Sichern und Schließen"
// by Alt+U.
bool ChangeAndSave(const Child &program, const std::string &field, const std::string &text) {
    return FocusWindowOf(program, "Einstellungen") && Xdotool("key --delay 100 alt+" + field + " ctrl+a BackSpace") &&
           Xdotool("type --delay 30 '" + text + "'") && Xdotool("key --delay 200 alt+u");
}

class SettingsOnTwoDesktops : public ::testing::TestWithParam<ShareKind> {};

} // namespace

TEST_P(SettingsOnTwoDesktops, EachSaveKeepsTheSettingTheOtherDesktopSavedThroughItsOwnMount) {
    if (const std::string missing = MissingXTools(); !missing.empty())
        GTEST_SKIP() << missing;
    const ShareMount share(GetParam(), 2, SshfsCache::Off);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    TestDir::Write(share.Export() + "/config", "0815 4711\r\nspool\r\n\r\n -- Gruss\r\nJ\r\n");

    const TwoDesktopsOnX desktops(share);
    ASSERT_TRUE(desktops.Running());
    // Each opens the dialog on the settings as they are now: Alt+M, Einstellungen.
    ASSERT_TRUE(OpenInBoth(desktops, "alt+m e", "Einstellungen"));

    // The first changes the sender number (Alt+A).
    ASSERT_TRUE(ChangeAndSave(desktops.first, "a", "08151111"));
    const std::string firstSaved = "08151111\r\nspool\r\n\r\n -- Gruss\r\nJ\r\n";
    ASSERT_EQ(OnShareOnceItIs(share, "config", firstSaved), firstSaved);
    ASSERT_EQ(StatusLine(60, "Einstellungen gespeichert"), "Einstellungen gespeichert");

    // sshfs gives a file replaced through another mount within the same
    // second and at the same size the identity of the old one (see the
    // README); a user takes longer than that anyway.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The second changes the signature (Alt+S); its number field still
    // shows the old number, which its save must not bring back.
    ASSERT_TRUE(ChangeAndSave(desktops.second, "s", " -- Zwei"));
    const std::string both = "08151111\r\nspool\r\n\r\n -- Zwei\r\nJ\r\n";
    EXPECT_EQ(OnShareOnceItIs(share, "config", both), both);
    EXPECT_EQ(StatusLine(60, "Einstellungen gespeichert und"), "Einstellungen gespeichert und abgeglichen");
}

INSTANTIATE_TEST_SUITE_P(Shares, SettingsOnTwoDesktops, ::testing::Values(ShareKind::Sshfs, ShareKind::Smb),
                         ShareParamName);
