/*
 * Gives a test a directory of its own by changing the current directory of the whole process, so
 * relative names in the test and in the code under test meet there. TestDir objects therefore have
 * to end in the reverse order of their creation. The static helpers take names relative to that
 * directory, and FileSizeLimit likewise changes a process-wide setting and puts it back.
 */
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TestDir::TestDir() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "quirlpost-test-XXXXXX").string();
    // mkdtemp() replaces the six X in place, so `pattern` holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::current_path(path_);
}

TestDir::~TestDir() {
    fs::current_path(previous_);
    std::error_code ignored;
    // A test may have taken rights away from a directory, which would stop remove_all(). They are
    // given back before the iterator steps into it; links are skipped, as their target may lie
    // outside.
    for (const auto &entry : fs::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void TestDir::Write(const std::string &name, const std::string &bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + name);
}

// A file that can't be opened gives "", just like an empty one; Exists() tells them apart.
std::string TestDir::Read(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TestDir::Exists(const std::string &name) {
    // Looks at the link itself, so a dangling symbolic link counts as existing.
    return fs::exists(fs::symlink_status(name));
}

bool TestDir::DateBack(const std::string &name, long seconds) {
    const timespec when{::time(nullptr) - seconds, 0};
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

bool TestDir::ChangeWithinTheSameTick(const std::string &name, long at, const std::string &bytes) {
    struct stat before;
    if (::stat(name.c_str(), &before) != 0)
        return false;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The bytes have to fit inside the file: in one of 10 bytes, 3 at 4 keep the size, but 3 at 8
    // make it 11 and the result false.
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat after;
    return written && ::utimensat(AT_FDCWD, name.c_str(), times, 0) == 0 && ::stat(name.c_str(), &after) == 0 &&
           after.st_ino == before.st_ino && after.st_size == before.st_size &&
           after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

std::vector<std::string> TestDir::Entries(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    // Only the soft limit changes, so the destructor may raise it again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
