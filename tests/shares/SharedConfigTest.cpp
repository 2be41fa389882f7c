// One `config` in a shared folder, used by two desktops through mounts of
// their own (sshfs without its attribute cache, as the README asks for shared
// folders; SMB through smbnetfs), as two machines use it. In turns, each changes a setting of its
// own in the settings dialog and saves: one the sender number, the other the
// signature. Afterwards the file holds each desktop's last value, and no save
// was refused. The turns are more than a second apart: sshfs gives a file
// replaced through another mount within the same second and at the same size
// the identity of the old one, and the save reads the file again only when
// its identity changed.

#include "ShareMount.h"

#include "state/SharedState.h"
#include "store/ConfigStore.h"
#include "support/SharedStateReset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Rounds = 8;
constexpr auto Turn = std::chrono::milliseconds(1100);

ShortString Value(int desktop, int round) {
    return ShortString(desktop == 0 ? "0171" + std::to_string(100 + round) : " -- Runde " + std::to_string(round));
}

// A desktop: the settings loaded at start, then in its turns one change of
// its own setting and a save. Exits with the number of saves that failed.
[[noreturn]] void RunDesktop(int desktop, const std::string &mount, std::chrono::steady_clock::time_point start) {
    if (chdir(mount.c_str()) != 0)
        _exit(100);
    ResetSharedState();
    if (!LoadConfig())
        _exit(101);
    int failed = 0;
    for (int round = desktop; round < Rounds; round += 2) {
        std::this_thread::sleep_until(start + round * Turn);
        (desktop == 0 ? SettingsRecord.SenderNumber : SettingsRecord.Signature) = Value(desktop, round);
        if (SaveConfig() != FileError::None)
            ++failed;
    }
    _exit(failed);
}

class SharedConfig : public ::testing::TestWithParam<ShareKind> {};

} // namespace

TEST_P(SharedConfig, TwoDesktopsSavingInTurnKeepEachOthersSettings) {
    ShareMount share(GetParam(), 2, SshfsCache::Off);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_EQ(share.Problem(), "");
    std::ofstream(share.Export() + "/config", std::ios::binary) << "0170\r\nspool\r\n\r\n -- Start\r\nN\r\n";
    const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    pid_t desktops[2];
    for (int d = 0; d < 2; ++d) {
        desktops[d] = fork();
        if (desktops[d] == 0)
            RunDesktop(d, share.Mount(d), start);
    }
    for (const pid_t pid : desktops) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
    }
    std::ifstream in(share.Export() + "/config", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, Value(0, Rounds - 2).bytes() + "\r\nspool\r\n\r\n" + Value(1, Rounds - 1).bytes() + "\r\nN\r\n");
}

INSTANTIATE_TEST_SUITE_P(Shares, SharedConfig, ::testing::Values(ShareKind::Local, ShareKind::Sshfs, ShareKind::Smb),
                         ShareParamName);
