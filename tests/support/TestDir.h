#pragma once
// A fresh temporary directory that is the process's current directory while the
// object lives; removed with everything in it afterwards.

#include <string>
#include <vector>

class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir &) = delete;
    TestDir &operator=(const TestDir &) = delete;

    const std::string &Path() const { return path_; }

    static void Write(const std::string &name, const std::string &bytes);
    static std::string Read(const std::string &name);
    static bool Exists(const std::string &name);
    // Dates `name` back by `seconds` (access and change time); false if refused.
    static bool DateBack(const std::string &name, long seconds);
    // Overwrites bytes of `name` in place at `at` and sets its times back to
    // what they were: a change within one tick of a coarse file system clock,
    // which leaves device, inode, size and time of change as they were.
    // False if anything of it was refused.
    static bool ChangeWithinTheSameTick(const std::string &name, long at, const std::string &bytes);
    // Names of the entries of `dir` (symbolic links included), sorted.
    static std::vector<std::string> Entries(const std::string &dir = ".");

private:
    std::string path_;
    std::string previous_;
};

// Lowers the file-size limit of this process for as long as the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();

private:
    unsigned long long previous_;
};
