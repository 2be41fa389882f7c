// One `adressbuch` in a shared folder, opened by two desktops through mounts
// of their own, as two machines do. In each round both add an entry of their
// own and delete one they added before, and press "Speichern" at the same
// moment (the merging save of the address book dialog, with its base and list
// as the dialog keeps them). Afterwards the file holds each desktop's entries
// exactly as its last save that said "gespeichert" left them: nothing lost,
// nothing deleted back, and no save refused.

#include "ShareMount.h"

#include "platform/files/FileError.h"
#include "state/SharedState.h"
#include "store/AddressBook.h"
#include "support/SharedStateReset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Rounds = 30;
// Far more than one save takes on these shares, so that the two desktops
// press "Speichern" at each round's moment anew.
constexpr auto RoundLength = std::chrono::milliseconds(400);

std::string Entry(int desktop, int round) {
    return "0171" + std::to_string(desktop) + std::to_string(1000 + round) + " Desktop " + std::to_string(desktop);
}

// A desktop: the dialog opened on the book, then one change and a save per
// round. After a refused save the dialog keeps its list, as the real one
// does, and the next save takes the change along. Writes to `log` the number
// of refused saves and then the desktop's own entries as its last save that
// went through left them: what the file must hold of them.
[[noreturn]] void RunDesktop(int desktop, const std::string &mount, const std::string &log,
                             std::chrono::steady_clock::time_point start) {
    if (chdir(mount.c_str()) != 0)
        _exit(2);
    ResetSharedState();
    std::optional<LineTable> loaded = LoadAddressBook();
    LineTable base = loaded ? *loaded : LineTable();
    LineTable entries = base;
    std::set<std::string> own;
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        entries.Append(Entry(desktop, round));
        // Every other round, the entry of two rounds before goes again.
        if (round >= 2 && round % 2 == 0)
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i] == Entry(desktop, round - 2)) {
                    entries.Erase(i);
                    break;
                }
        std::this_thread::sleep_until(start + round * RoundLength);
        const MergedSave saved = SaveAddressBookMerging(base, entries);
        if (saved.error != FileError::None) {
            ++refused;
            std::cerr << "desktop " << desktop << ", round " << round << ": refused, "
                      << LastFileFailure().reason << '\n';
            continue;
        }
        base = saved.saved;
        entries = saved.saved;
        own.clear();
        saved.saved.ForEachLine([&](std::string_view line) {
            if (line.find(" Desktop " + std::to_string(desktop)) != std::string_view::npos)
                own.insert(std::string(line));
        });
    }
    std::ofstream out(log);
    out << refused << '\n';
    for (const std::string &entry : own)
        out << entry << '\n';
    out.flush();
    _exit(0);
}

std::set<std::string> Lines(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.insert(line);
    }
    return lines;
}

// The shares a shared book may lie on, sshfs mounted as the README asks for
// shared folders (without sshfs's attribute cache, which lets a mount read a
// file replaced elsewhere only up to its old size). On SMB through smbnetfs
// two clients may both create one file name at once: there the save's lock
// is a folder.
class SharedBook : public ::testing::TestWithParam<ShareKind> {};

} // namespace

TEST_P(SharedBook, TwoDesktopsSavingAtOnceLoseNoEntryAndBringNoneBack) {
    ShareMount share(GetParam(), 2, SshfsCache::Off);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_EQ(share.Problem(), "");
    {
        std::ofstream(share.Export() + "/adressbuch", std::ios::binary) << "0170000 Erster Eintrag\r\n";
    }
    const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    pid_t desktops[2];
    for (int d = 0; d < 2; ++d) {
        desktops[d] = fork();
        if (desktops[d] == 0)
            RunDesktop(d + 1, share.Mount(d), share.WorkDir() + "/desktop" + std::to_string(d + 1), start);
    }
    for (const pid_t pid : desktops) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::set<std::string> book = Lines(share.Export() + "/adressbuch");
    int lost = 0, back = 0, refused = 0;
    std::ostringstream report;
    for (int d = 1; d <= 2; ++d) {
        std::ifstream log(share.WorkDir() + "/desktop" + std::to_string(d));
        int refusals = 0;
        log >> refusals;
        refused += refusals;
        std::set<std::string> own;
        std::string line;
        std::getline(log, line);
        while (std::getline(log, line))
            own.insert(line);
        for (const std::string &entry : own)
            if (!book.count(entry)) {
                ++lost;
                report << "lost: " << entry << '\n';
            }
        for (const std::string &entry : book)
            if (entry.find(" Desktop " + std::to_string(d)) != std::string::npos && !own.count(entry)) {
                ++back;
                report << "back: " << entry << '\n';
            }
    }
    EXPECT_EQ(lost, 0) << report.str();
    EXPECT_EQ(back, 0) << report.str();
    EXPECT_TRUE(book.count("0170000 Erster Eintrag"));
    EXPECT_EQ(refused, 0) << report.str();
    std::cout << ShareName(GetParam()) << ": " << 2 * Rounds << " saves, " << refused << " refused, " << lost
              << " entries lost, " << back << " deleted entries back\n";
}

INSTANTIATE_TEST_SUITE_P(Shares, SharedBook, ::testing::Values(ShareKind::Local, ShareKind::Sshfs, ShareKind::Smb),
                         ShareParamName);
