// Reading `adressbuch` and the rules of size and replacement that its loads
// and saves share.

#include "store/AddressBookFile.h"

#include "store/AddressBook.h"
#include "platform/files/SafeFile.h"
#include "platform/files/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace bookfile {

const ShortString AddressBookName = "adressbuch";

// A book that may be read at all fits the line table's positions.
static_assert(MaxAddressBookBytes + 1 <= LineTable::MaxBufferSize);

std::optional<FileIdentity> IdentityAt(const std::string &path) {
    struct stat info;
    if (!StatAnew(-1, path.c_str(), info))
        return std::nullopt;
    return IdentityOf(info);
}

std::optional<FileIdentity> IdentityAfterReading(const FileDescriptor &file) {
    struct stat info;
    if (!StatAnew(file.get(), "", info))
        return std::nullopt;
    return IdentityOf(info);
}

bool WithinBounds(std::size_t entries, std::size_t bytes) {
    return entries <= MaxAddressBookEntries && bytes <= MaxAddressBookBytes;
}

Book TooLarge(const std::string &path, const FileIdentity &file) {
    RememberTooLarge(file);
    RecordFailure(FileError::TooLarge, path, "more than 40 MiB or 1000000 entries");
    return Book{FileError::TooLarge, false, {}, file};
}

OpenedBook OpenBook(const std::string &path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) {
        Book book;
        book.missing = errno == ENOENT;
        book.error = book.missing ? FileError::None : RecordFailure(FileError::Other, path, "cannot be read");
        return OpenedBook{book, {}};
    }
    // Asked anew, so that what another desktop saved through its own mount
    // of a share is read to its end.
    struct stat info;
    if (!StatAnew(file.get(), "", info) || !S_ISREG(info.st_mode))
        return OpenedBook{Book{RecordFailure(FileError::NotRegularFile, path, "not a regular file"), false, {}, {}}, {}};
    const FileIdentity opened = IdentityOf(info);
    if (auto remembered = RememberedEntries(file, opened))
        return OpenedBook{Book{FileError::None, false, std::move(*remembered), opened}, {}};
    if (static_cast<std::size_t>(info.st_size) > MaxAddressBookBytes)
        return OpenedBook{TooLarge(path, opened), {}};
    return OpenedBook{std::nullopt, std::move(file)};
}

EntriesRead ReadEntries(const FileDescriptor &file) {
    auto content = ReadOpenFile(file.get(), MaxAddressBookBytes);
    auto read = IdentityAfterReading(file);
    // Fewer bytes than the file holds after reading: a share's client cut the
    // read at a size it kept from before another desktop replaced the file
    // (seen through sshfs). The file is read again, now to its end.
    for (int tries = 0; tries < 3 && content && read && content->size <= MaxAddressBookBytes &&
                        content->size != static_cast<std::size_t>(read->size);
         ++tries) {
        content = ReadOpenFile(file.get(), MaxAddressBookBytes);
        read = IdentityAfterReading(file);
    }
    if (!content || !read)
        return EntriesRead{FileError::Other, {}, {}};
    if (content->size > MaxAddressBookBytes)
        return EntriesRead{FileError::TooLarge, {}, *read};
    LineTable entries = ReadAllLines(std::move(*content), CtrlZ::EndsLine, MaxAddressBookEntries);
    if (entries.size() > MaxAddressBookEntries)
        return EntriesRead{FileError::TooLarge, {}, *read};
    return EntriesRead{FileError::None, std::move(entries), *read};
}

Book ReadBook(const std::string &path) {
    OpenedBook opened = OpenBook(path);
    if (opened.decided)
        return std::move(*opened.decided);
    EntriesRead read = ReadEntries(opened.file);
    if (read.error == FileError::Other)
        return Book{RecordFailure(FileError::Other, path, "cannot be read"), false, {}, {}};
    if (read.error == FileError::TooLarge)
        return TooLarge(path, read.file);
    Remember(read.file, read.entries);
    return Book{FileError::None, false, std::move(read.entries), read.file};
}

FileError MayReplaceBook(const std::string &target) {
    const auto now = IdentityAt(target);
    if (now && (static_cast<std::size_t>(now->size) > MaxAddressBookBytes || IsRememberedTooLarge(*now)))
        return RecordFailure(FileError::TooLarge, target, "address book above the size bounds");
    return CheckReplaceable(target);
}

} // namespace bookfile
