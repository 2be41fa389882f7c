// One `adressbuch` in a shared folder, opened by two real programs on one X
// server, each through a mount of its own (sshfs without its attribute cache,
// as the README asks for shared folders, or SMB through smbnetfs), as two
// machines open it.
// Both open the address book dialog on the same book; then, by keys as a user
// types them, one deletes the oldest entry, adds one and saves, and the other
// adds one and saves. The file on the share keeps both additions and the
// deletion, and the second save's status line, as a screen reader hears it,
// says that it took in what the other saved.

#include "TwoDesktopsOnX.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In the open address book dialog of `program`: a new entry typed into the
// number and description fields, Return adds it, Alt+S saves.
bool AddAndSave(const Child &program, const std::string &number, const std::string &description) {
    return FocusWindowOf(program, "Adressbuch") && Xdotool("type --delay 30 '" + number + "'") &&
           Xdotool("key --delay 100 Tab") && Xdotool("type --delay 30 '" + description + "'") &&
           Xdotool("key --delay 200 Return alt+s");
}

class BookOnTwoDesktops : public ::testing::TestWithParam<ShareKind> {};

} // namespace

TEST_P(BookOnTwoDesktops, EachSaveKeepsWhatTheOtherDesktopSavedThroughItsOwnMount) {
    if (const std::string missing = MissingXTools(); !missing.empty())
        GTEST_SKIP() << missing;
    const ShareMount share(GetParam(), 2, SshfsCache::Off);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    TestDir::Write(share.Export() + "/config", "0815 4711\r\nspool\r\n\r\n -- Gruss\r\nJ\r\n");
    TestDir::Write(share.Export() + "/adressbuch", "0170 Erster Eintrag\r\n");

    const TwoDesktopsOnX desktops(share);
    ASSERT_TRUE(desktops.Running());
    const Child &first = desktops.first;
    const Child &second = desktops.second;
    // Each opens the dialog on the book as it is now: Alt+M, Adressbuch.
    ASSERT_TRUE(OpenInBoth(desktops, "alt+m a", "Adressbuch"));

    // The first deletes the oldest entry: from the number field Tab, Tab into
    // the list, which selects its first entry, Alt+L deletes it, Shift+Tab
    // twice back to the number field; then it adds one and saves.
    ASSERT_TRUE(FocusWindowOf(first, "Adressbuch"));
    ASSERT_TRUE(Xdotool("key --delay 200 Tab Tab alt+l shift+Tab shift+Tab"));
    ASSERT_TRUE(AddAndSave(first, "0171", "Eins"));
    ASSERT_EQ(OnShareOnceItIs(share, "adressbuch", "0171 Eins\r\n"), "0171 Eins\r\n");
    ASSERT_EQ(StatusLine(60, "Adressbuch gespeichert"), "Adressbuch gespeichert");

    // The second dialog still shows the book as it read it, with the deleted
    // entry and without the new one: its save takes the new one in and does
    // not bring the deleted one back.
    ASSERT_TRUE(AddAndSave(second, "0172", "Zwei"));
    const std::string both = "0171 Eins\r\n0172 Zwei\r\n";
    EXPECT_EQ(OnShareOnceItIs(share, "adressbuch", both), both);
    EXPECT_EQ(StatusLine(60, "Adressbuch gespeichert und"), "Adressbuch gespeichert und abgeglichen");
}

INSTANTIATE_TEST_SUITE_P(Shares, BookOnTwoDesktops, ::testing::Values(ShareKind::Sshfs, ShareKind::Smb), ShareParamName);
