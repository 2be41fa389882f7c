// What the job writer's reservations stand on: two desktops create the same
// new name at the same moment, each through its own mount, and exactly one of
// them may get it. The supported shares keep that; SMB through smbnetfs does
// not (the client looks the name up, then creates it without the server's
// exclusive create), which is why several desktops on one SMB spool are not
// supported there. Each row counts the races and who won them. The FAT image
// has a single mount, and its root folder too few entries for the races; the
// many-desktops test covers it.

#include "ShareMount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Races = 300;
// Far more than one create takes on every share here, so that the two
// desktops meet at each name anew instead of drifting apart.
constexpr auto Interval = std::chrono::milliseconds(15);

struct Case {
    ShareKind share;
    bool keepsExclusiveCreate;
};

std::string Name(const ::testing::TestParamInfo<Case> &info) { return ShareName(info.param.share); }

void PrintTo(const Case &c, std::ostream *out) {
    *out << ShareName(c.share) << (c.keepsExclusiveCreate ? ", keeps" : ", does not keep") << " exclusive creation";
}

// Creates race0 … race<Races-1> in `dir` exclusively, each at its own moment
// from `start` on (the monotonic clock is the same for both processes); one
// character per race in the result: '1' won, '0' lost.
std::string Race(const std::string &dir, std::chrono::steady_clock::time_point start) {
    std::string won;
    for (int i = 0; i < Races; ++i) {
        std::this_thread::sleep_until(start + i * Interval);
        const std::string path = dir + "/race" + std::to_string(i);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        won += fd >= 0 ? '1' : '0';
        if (fd >= 0)
            ::close(fd);
    }
    return won;
}

class ExclusiveCreate : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ExclusiveCreate, TwoDesktopsCreatingOneNameAtOnce) {
    const ShareMount share(GetParam().share, 2);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    const std::string log = share.WorkDir() + "/other.log";
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        std::ofstream(log) << Race(share.Mount(1), start);
        ::_exit(0);
    }
    const std::string mine = Race(share.Mount(0), start);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(log);
    const std::string theirs(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(theirs.size(), mine.size());

    int wonTwice = 0, wonOnce = 0, wonByNone = 0;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const int winners = (mine[i] == '1') + (theirs[i] == '1');
        wonTwice += winners == 2;
        wonOnce += winners == 1;
        wonByNone += winners == 0;
    }
    const std::string row = std::string(ShareName(GetParam().share)) + ": " + std::to_string(Races) +
                            " races, won once " + std::to_string(wonOnce) + ", twice " +
                            std::to_string(wonTwice) + ", by none " + std::to_string(wonByNone);
    std::cout << row << std::endl;
    RecordProperty("counts", row);
    EXPECT_EQ(wonByNone, 0) << row;
    if (GetParam().keepsExclusiveCreate)
        EXPECT_EQ(wonTwice, 0) << row;
    else
        EXPECT_GT(wonTwice, 0) << row << " (a share that keeps exclusive creation belongs to the supported ones)";
}

INSTANTIATE_TEST_SUITE_P(Shares, ExclusiveCreate,
                         ::testing::Values(Case{ShareKind::Local, true}, Case{ShareKind::Sshfs, true},
                                           Case{ShareKind::Smb, false}),
                         Name);
