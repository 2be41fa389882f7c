// `config` and `adressbuch` on a share: a desktop saves again and again
// through its mount while a reader keeps looking at the shared directory on
// the server's side, where every desktop finds it. At every moment the last
// good file must be there whole, under its name or, where the share replaces
// a file by removing it first (SMB through smbnetfs), under the save's
// temporary name. And a save's temporary left by an interrupted save is
// never removed by the clean-up, however old: it may be the only copy.

#include "PlainRead.h"
#include "ShareMount.h"

#include "state/SharedState.h"
#include "store/AddressBook.h"
#include "store/ConfigStore.h"
#include "support/SharedStateReset.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Saves = 120;
// Between two saves: far longer than one look of the reader, so that a file
// missing under both names is never a look that fell between two saves.
constexpr auto Pause = std::chrono::milliseconds(40);

enum class Saved { Config, AddressBook };

struct Case {
    ShareKind share;
    Saved file;
};

const char *FileName(Saved file) { return file == Saved::Config ? "config" : "adressbuch"; }

std::string Name(const ::testing::TestParamInfo<Case> &info) {
    return std::string(ShareName(info.param.share)) + (info.param.file == Saved::Config ? "_Config" : "_AddressBook");
}

void PrintTo(const Case &c, std::ostream *out) { *out << FileName(c.file) << " on " << ShareName(c.share); }

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Save number `n` of `file`, as the store writes it.
FileError Save(Saved file, int n) {
    if (file == Saved::AddressBook)
        return SaveAddressBook({"0171 Anna", ShortString("0172 Save " + std::to_string(n)), "0179 Zora"});
    SettingsRecord.SenderNumber = "0171555";
    SettingsRecord.SpoolPath = "/var/spool/sms";
    SettingsRecord.Signature = ShortString("Save " + std::to_string(n));
    SettingsRecord.AlwaysSendNow = false;
    return SaveConfig();
}

// A whole file as one of the saves wrote it.
bool IsWhole(Saved file, const std::string &bytes) {
    if (file == Saved::AddressBook)
        return bytes.rfind("0171 Anna\r\n0172 Save ", 0) == 0 && EndsWith(bytes, "\r\n0179 Zora\r\n");
    return bytes.rfind("0171555\r\n/var/spool/sms\r\n\r\nSave ", 0) == 0 && EndsWith(bytes, "\r\nN\r\n");
}

bool IsSaveTemporary(const std::string &name) { return name.rfind(".quirlpost-save-", 0) == 0; }

struct Looks {
    int underName = 0, underTemporary = 0, nowhere = 0;
};

// Where the last good file is found now: under its name, else under a save's
// temporary name. A look can fall between the steps of a rename (the
// temporary gone, the name not yet there), and fusefat refuses to read a file
// while it is being renamed, so only three looks in a row that find it
// nowhere count: far shorter than the pause between two saves.
bool Found(const std::string &dir, Saved file, Looks &looks) {
    const auto named = PlainRead(dir + "/" + FileName(file));
    if (named && IsWhole(file, *named)) {
        ++looks.underName;
        return true;
    }
    std::error_code error;
    for (fs::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error)) {
        if (!IsSaveTemporary(entry->path().filename().string()))
            continue;
        const auto temporary = PlainRead(entry->path().string());
        if (temporary && IsWhole(file, *temporary)) {
            ++looks.underTemporary;
            return true;
        }
    }
    return false;
}

void Look(const std::string &dir, Saved file, Looks &looks) {
    for (int tries = 0; tries < 3; ++tries)
        if (Found(dir, file, looks))
            return;
    ++looks.nowhere;
}

// The reader: looks until `stop` exists; writes its counts to `log`.
[[noreturn]] void RunReader(const std::string &dir, Saved file, const std::string &stop, const std::string &log) {
    Looks looks;
    std::error_code error;
    while (!fs::exists(stop, error))
        Look(dir, file, looks);
    std::ofstream(log) << looks.underName << ' ' << looks.underTemporary << ' ' << looks.nowhere << '\n';
    ::_exit(0);
}

// A fresh run of the program in `dir` that saves once: its status, as an exit code.
int SaveInFreshRun(const std::string &dir, Saved file, int n) {
    const pid_t child = ::fork();
    if (child == 0) {
        ResetSharedState();
        if (::chdir(dir.c_str()) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(Save(file, n)));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class SaveOnShare : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(SaveOnShare, TheLastGoodFileIsAlwaysThereUnderItsNameOrItsTemporaryName) {
    const ShareMount share(GetParam().share, 1);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    const Saved file = GetParam().file;
    const std::string work = share.WorkDir();
    ASSERT_EQ(SaveInFreshRun(share.Mount(0), file, 0), 0);

    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0)
        RunReader(share.Export(), file, work + "/stop", work + "/reader.log");
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        ResetSharedState();
        if (::chdir(share.Mount(0).c_str()) != 0)
            ::_exit(100);
        for (int n = 1; n <= Saves; ++n) {
            const FileError saved = Save(file, n);
            if (saved != FileError::None) {
                std::ofstream(work + "/saver.log") << "save " << n << ": " << static_cast<int>(saved) << ' '
                                                   << LastFileFailure().path << ": " << LastFileFailure().reason;
                ::_exit(1);
            }
            std::this_thread::sleep_for(Pause);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    std::ofstream(work + "/stop").flush();
    int readerStatus = 0;
    ASSERT_EQ(::waitpid(reader, &readerStatus, 0), reader);
    ASSERT_TRUE(WIFEXITED(readerStatus) && WEXITSTATUS(readerStatus) == 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << PlainRead(work + "/saver.log").value_or("");

    Looks looks;
    std::istringstream(PlainRead(work + "/reader.log").value_or("")) >> looks.underName >> looks.underTemporary >>
        looks.nowhere;
    const std::string row = std::string(ShareName(GetParam().share)) + " " + FileName(file) + ": " +
                            std::to_string(Saves) + " saves, looks: under its name " +
                            std::to_string(looks.underName) + ", under the temporary name " +
                            std::to_string(looks.underTemporary) + ", nowhere " + std::to_string(looks.nowhere);
    std::cout << row << std::endl;
    RecordProperty("counts", row);
    EXPECT_GT(looks.underName, Saves) << row;
    EXPECT_EQ(looks.nowhere, 0) << row;
    const auto last = PlainRead(share.Export() + "/" + FileName(file));
    ASSERT_TRUE(last) << row;
    EXPECT_TRUE(IsWhole(file, *last) && last->find("Save " + std::to_string(Saves) + "\r\n") != std::string::npos)
        << *last;
}

TEST_P(SaveOnShare, ASaveTemporaryLeftByAnInterruptedSaveOutlivesTheCleanUp) {
    const ShareMount share(GetParam().share, 1);
    if (!share.Skipped().empty())
        GTEST_SKIP() << share.Skipped();
    ASSERT_TRUE(share.Problem().empty()) << share.Problem();
    const Saved file = GetParam().file;
    // A save cut off between removing the old file and renaming the new one,
    // two hours ago by the share's clock, beside a new file's temporary of
    // the same age that a killed writer left.
    ASSERT_EQ(SaveInFreshRun(share.Mount(0), file, 1), 0);
    const std::string only = share.Export() + "/.quirlpost-save-Left1234";
    const std::string stale = share.Export() + "/.quirlpost-Gone1234";
    fs::rename(share.Export() + "/" + FileName(file), only);
    std::ofstream(stale) << "half a job";
    ASSERT_TRUE(TestDir::DateBack(only, 2 * 3600));
    ASSERT_TRUE(TestDir::DateBack(stale, 2 * 3600));

    ASSERT_EQ(SaveInFreshRun(share.Mount(0), file, 2), 0);
    EXPECT_FALSE(fs::exists(stale)) << "the clean-up did not run";
    const auto kept = PlainRead(only);
    ASSERT_TRUE(kept) << "the only copy was removed";
    EXPECT_TRUE(IsWhole(file, *kept) && kept->find("Save 1\r\n") != std::string::npos) << *kept;
    const auto saved = PlainRead(share.Export() + "/" + FileName(file));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(IsWhole(file, *saved) && saved->find("Save 2\r\n") != std::string::npos) << *saved;
}

INSTANTIATE_TEST_SUITE_P(Shares, SaveOnShare,
                         ::testing::Values(Case{ShareKind::Sshfs, Saved::Config},
                                           Case{ShareKind::Sshfs, Saved::AddressBook},
                                           Case{ShareKind::Fat, Saved::Config},
                                           Case{ShareKind::Smb, Saved::Config},
                                           Case{ShareKind::Smb, Saved::AddressBook}),
                         Name);
