// A name that was reported as written survives a power cut only when its
// directory was flushed after the name appeared. This test binary stands in for
// fsync: it notes every flush of a directory together with the names in it at
// that moment, then flushes for real.

#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/AddressBook.h"
#include "store/ConfigStore.h"
#include "store/JobWriter.h"
#include "support/SharedStateReset.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct DirectoryFlush {
    std::string directory;
    std::vector<std::string> names;
};

std::vector<DirectoryFlush> &Flushes() {
    static std::vector<DirectoryFlush> flushes;
    return flushes;
}

} // namespace

extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        const std::string directory =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
        Flushes().push_back({directory, TestDir::Entries(directory)});
    }
    return real(fd);
}

namespace {

// True when `directory` was flushed while `name` stood in it and no temporary
// file did (a save's lock may stand beside it: it is no file's content).
bool FlushedWith(const std::string &directory, const std::string &name) {
    return std::any_of(Flushes().begin(), Flushes().end(), [&](const DirectoryFlush &flush) {
        const auto &names = flush.names;
        return std::filesystem::equivalent(flush.directory, directory) &&
               std::find(names.begin(), names.end(), name) != names.end() &&
               std::none_of(names.begin(), names.end(), [](const std::string &n) {
                   const std::string lock = ".claim";
                   const bool isLock = n.size() > lock.size() && n.compare(n.size() - lock.size(), lock.size(), lock) == 0;
                   return n.rfind(".quirlpost-", 0) == 0 && !isLock;
               });
    });
}

} // namespace

TEST(Durability, EveryFinalNameIsFlushedWithItsDirectory) {
    TestDir dir;
    ResetSharedState();
    std::filesystem::create_directory("spool");
    SettingsRecord.SpoolPath = "spool";
    Recipient = "0172999 Anna";
    MessageText = "Hallo";
    RandSeed(0);

    Flushes().clear();
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_TRUE(FlushedWith("spool", JobFileName.bytes()));

    Flushes().clear();
    ASSERT_EQ(SaveConfig(), FileError::None);
    EXPECT_TRUE(FlushedWith(".", "config"));

    Flushes().clear();
    ASSERT_EQ(SaveAddressBook({"0171 Anna"}), FileError::None);
    EXPECT_TRUE(FlushedWith(".", "adressbuch"));
}
