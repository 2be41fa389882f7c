#include "store/AddressBook.h"

#include "platform/files/HostPath.h"
#include "platform/files/TextFile.h"
#include "store/FileHelpers.h"

#include <ctime>
#include <sys/stat.h>

namespace {

const ShortString AddressBookName = "adressbuch";

// The file that the last load found too large, known by where it lives, its
// size and its last change, so that only that very file is kept from a save.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};
std::optional<FileIdentity> tooLargeFile;

// The entries of the file as last read or saved, with the file they came from:
// while that file stays as it was, loading it again hands out these entries
// (a copy that shares their bytes) instead of reading them anew.
struct Loaded {
    FileIdentity file;
    LineTable entries;
};
std::optional<Loaded> lastLoaded;

std::optional<FileIdentity> IdentityOf(const std::string &path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool operator==(const FileIdentity &a, const FileIdentity &b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

std::optional<LineTable> TooLarge(const std::string &path) {
    tooLargeFile = IdentityOf(path);
    RecordFailure(FileError::TooLarge, path, "more than 40 MiB or 1000000 entries");
    return std::nullopt;
}

// The size of the file that holds `entries`: each one followed by CR LF.
std::size_t FileBytes(const LineTable &entries) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        bytes += entries[i].size() + 2;
    return bytes;
}

bool WithinBounds(std::size_t entries, std::size_t bytes) {
    return entries <= MaxAddressBookEntries && bytes <= MaxAddressBookBytes;
}

} // namespace

std::optional<LineTable> LoadAddressBook() {
    tooLargeFile.reset();
    if (!FileExists(AddressBookName))
        return std::nullopt;
    const std::string path = HostPath(AddressBookName);
    const auto identity = IdentityOf(path);
    if (identity && lastLoaded && lastLoaded->file == *identity)
        return lastLoaded->entries;
    if (identity && static_cast<std::size_t>(identity->size) > MaxAddressBookBytes)
        return TooLarge(path);
    auto content = ReadFileRaw(path, MaxAddressBookBytes);
    if (!content)
        return std::nullopt;
    if (content->size > MaxAddressBookBytes)
        return TooLarge(path);
    LineTable entries = ReadAllLines(std::move(*content), CtrlZ::EndsLine, MaxAddressBookEntries);
    if (entries.size() > MaxAddressBookEntries)
        return TooLarge(path);
    // A file changed within the last moments may change again within the same
    // tick of the file system's clock, unseen by its identity; such a file is
    // read again next time.
    if (identity && identity->modified.tv_sec + 2 < std::time(nullptr))
        lastLoaded = Loaded{*identity, entries};
    return entries;
}

bool AddressBookWasTooLarge() { return tooLargeFile.has_value(); }

bool AddressBookHasRoomFor(const LineTable &entries, std::size_t length) {
    const std::size_t kept = length < ShortString::MaxLength ? length : ShortString::MaxLength;
    return WithinBounds(entries.size() + 1, FileBytes(entries) + kept + 2);
}

FileError SaveAddressBook(const LineTable &entries) {
    const std::string path = HostPath(AddressBookName);
    if (!WithinBounds(entries.size(), FileBytes(entries)))
        return RecordFailure(FileError::TooLarge, path, "entries above the size bounds");
    const auto now = IdentityOf(path);
    if (now && (static_cast<std::size_t>(now->size) > MaxAddressBookBytes || now == tooLargeFile))
        return RecordFailure(FileError::TooLarge, path, "address book above the size bounds");
    const FileError saved = ReplaceFileSafely(path, LinesContent(entries));
    // The file now holds exactly these entries, which reading it back gives.
    if (saved == FileError::None) {
        if (const auto identity = IdentityOf(path))
            lastLoaded = Loaded{*identity, entries};
    }
    return saved;
}
