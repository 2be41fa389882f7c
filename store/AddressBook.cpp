#include "store/AddressBook.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/HostPath.h"
#include "platform/files/SafeFile.h"
#include "platform/files/TextFile.h"
#include "store/AddressBookMerge.h"
#include "store/FileHelpers.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ShortString AddressBookName = "adressbuch";

// A book that may be read at all fits the line table's positions.
static_assert(MaxAddressBookBytes + 1 <= LineTable::MaxBufferSize);

// The file that the last load found too large, so that only that very file is
// kept from a save.
std::optional<FileIdentity> tooLargeFile;

// The entries of the file as last read or saved, with the file they came from:
// while that file stays as it was, loading it again hands out these entries
// (a copy that shares their bytes) instead of reading them anew.
//
// A file changed within the last moments may change again within the same
// tick of the file system's clock, unseen by its identity, whether this
// program read or wrote it: its entries are handed out again only after the
// file was compared with them byte for byte. That comparison goes through a
// small buffer, where reading a book of a million entries anew would need
// memory of its size.
struct Loaded {
    FileIdentity file;
    LineTable entries;
    bool settled = false;
};
std::optional<Loaded> lastLoaded;

// True when the file was last changed more than a tick of any file system's
// clock ago, so that a change from now on shows in its identity.
bool Settled(const FileIdentity &file) { return file.modified.tv_sec + 2 < std::time(nullptr); }

void Remember(const FileIdentity &file, const LineTable &entries) {
    lastLoaded = Loaded{file, entries, Settled(file)};
}

std::optional<FileIdentity> IdentityAt(const std::string &path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

// The size of the file that holds `entries`: each one followed by CR LF.
std::size_t FileBytes(const LineTable &entries) {
    std::size_t bytes = 0;
    entries.ForEachLine([&bytes](std::string_view line) { bytes += line.size() + 2; });
    return bytes;
}

bool WithinBounds(std::size_t entries, std::size_t bytes) {
    return entries <= MaxAddressBookEntries && bytes <= MaxAddressBookBytes;
}

// What reading the book found.
struct Book {
    FileError error = FileError::None; // TooLarge, or Other when it could not be read
    bool missing = false;
    LineTable entries;
    FileIdentity file; // of the descriptor the entries were read from, after reading
};

Book TooLarge(const std::string &path, const FileIdentity &file) {
    tooLargeFile = file;
    RecordFailure(FileError::TooLarge, path, "more than 40 MiB or 1000000 entries");
    return Book{FileError::TooLarge, false, {}, file};
}

// The identity of the open file, taken after reading it.
std::optional<FileIdentity> IdentityAfterReading(const FileDescriptor &file) {
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

// True when the open `file`, found at `opened` as last read or saved, holds
// the entries read or saved then. A file that was not yet settled is compared
// with them, and remembered as settled once it is.
bool HoldsLastLoaded(const FileDescriptor &file, const FileIdentity &opened) {
    if (lastLoaded->settled)
        return true;
    if (FileHolds(file.get(), LinesContent(lastLoaded->entries)) != true || IdentityAfterReading(file) != opened)
        return false;
    lastLoaded->settled = Settled(opened);
    return true;
}

// The book at `path` opened: either what reading it comes to without reading
// it (a missing, refused or too large file, or entries handed out again since
// the file is unchanged), or the open file to read.
struct OpenedBook {
    std::optional<Book> decided;
    FileDescriptor file;
};

OpenedBook OpenBook(const std::string &path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) {
        Book book;
        book.missing = errno == ENOENT;
        book.error = book.missing ? FileError::None : RecordFailure(FileError::Other, path, "cannot be read");
        return OpenedBook{book, {}};
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return OpenedBook{Book{RecordFailure(FileError::NotRegularFile, path, "not a regular file"), false, {}, {}}, {}};
    const FileIdentity opened = IdentityOf(info);
    if (lastLoaded && lastLoaded->file == opened && HoldsLastLoaded(file, opened))
        return OpenedBook{Book{FileError::None, false, lastLoaded->entries, opened}, {}};
    if (static_cast<std::size_t>(info.st_size) > MaxAddressBookBytes)
        return OpenedBook{TooLarge(path, opened), {}};
    return OpenedBook{std::nullopt, std::move(file)};
}

// The entries read from an open book, and the file's identity after reading;
// Other when it could not be read, TooLarge when it is above the bounds.
// Touches nothing else of the store.
struct EntriesRead {
    FileError error = FileError::None;
    LineTable entries;
    FileIdentity file;
};

EntriesRead ReadEntries(const FileDescriptor &file) {
    auto content = ReadOpenFile(file.get(), MaxAddressBookBytes);
    const auto read = IdentityAfterReading(file);
    if (!content || !read)
        return EntriesRead{FileError::Other, {}, {}};
    if (content->size > MaxAddressBookBytes)
        return EntriesRead{FileError::TooLarge, {}, *read};
    LineTable entries = ReadAllLines(std::move(*content), CtrlZ::EndsLine, MaxAddressBookEntries);
    if (entries.size() > MaxAddressBookEntries)
        return EntriesRead{FileError::TooLarge, {}, *read};
    return EntriesRead{FileError::None, std::move(entries), *read};
}

// Reads the book at `path`; a file unchanged since it was last read or saved
// hands out its entries again, and a settled one is remembered.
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

// What LoadAddressBook hands out of a reading.
std::optional<LineTable> EntriesOf(Book book) {
    if (book.error != FileError::None || book.missing)
        return std::nullopt;
    return std::move(book.entries);
}

// Refuses a file the last load found too large, or one now above the size
// bound, and one that may not be replaced.
FileError MayReplaceBook(const std::string &target) {
    const auto now = IdentityAt(target);
    if (now && (static_cast<std::size_t>(now->size) > MaxAddressBookBytes || now == tooLargeFile))
        return RecordFailure(FileError::TooLarge, target, "address book above the size bounds");
    return CheckReplaceable(target);
}

// Holds an exclusive lock on the address book's directory while it lives, so
// that the merging saves of several instances of the program run one after the
// other: between its first swap and a swap back, a save leaves a file at the
// name that another save must not merge with. Where the file system has no
// such locks, the saves go on without (the swap-back check still holds).
class SaveLock {
public:
    explicit SaveLock(const std::string &dir)
        : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~SaveLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

private:
    int fd_;
};

// Tries before a file that keeps changing is given up.
constexpr int MergeTries = 5;

} // namespace

std::optional<LineTable> LoadAddressBook() {
    tooLargeFile.reset();
    if (!FileExists(AddressBookName))
        return std::nullopt;
    return EntriesOf(ReadBook(HostPath(AddressBookName)));
}

AddressBookGlance GlanceAtAddressBook() {
    tooLargeFile.reset();
    AddressBookGlance glance;
    if (!FileExists(AddressBookName))
        return glance;
    const std::string path = HostPath(AddressBookName);
    OpenedBook opened = OpenBook(path);
    if (opened.decided) {
        glance.entries = EntriesOf(std::move(*opened.decided));
        return glance;
    }
    auto seen = GlanceAtLines(opened.file.get(), MaxAddressBookBytes, CtrlZ::EndsLine, GlancedEntries);
    const auto read = IdentityAfterReading(opened.file);
    if (!seen || !read) {
        RecordFailure(FileError::Other, path, "cannot be read");
        return glance;
    }
    if (seen->bytes > MaxAddressBookBytes || seen->lines > MaxAddressBookEntries) {
        TooLarge(path, *read);
        return glance;
    }
    if (seen->whole) {
        Remember(*read, seen->first);
        glance.entries = std::move(seen->first);
        return glance;
    }
    glance.done = false;
    glance.count = seen->lines;
    glance.first = std::move(seen->first);
    glance.file = std::move(opened.file);
    return glance;
}

GlancedBook ReadGlancedBook(const FileDescriptor &file) {
    EntriesRead read = ReadEntries(file);
    if (read.error != FileError::None)
        return GlancedBook{};
    return GlancedBook{std::move(read.entries), read.file};
}

std::optional<LineTable> TakeGlancedBook(GlancedBook read) {
    if (!read.entries)
        return LoadAddressBook();
    Remember(read.file, *read.entries);
    return std::move(read.entries);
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
    const std::string target = FinalTarget(path);
    const FileError replaceable = MayReplaceBook(target);
    if (replaceable != FileError::None)
        return replaceable;
    StagedFile staged;
    FileError saved = staged.Write(DirectoryOf(target), LinesContent(entries), target);
    if (saved == FileError::None)
        saved = staged.Replace(target);
    // The file now holds exactly these entries, which reading it back gives.
    if (saved == FileError::None)
        Remember(staged.Identity(), entries);
    return saved;
}

MergedSave SaveAddressBookMerging(const LineTable &base, const LineTable &entries) {
    const std::string target = FinalTarget(HostPath(AddressBookName));
    const SaveLock lock(DirectoryOf(target));
    Book current = ReadBook(target);
    // What stands at the name (nothing when `expected` is empty), and the
    // entries to merge with; they part only after a swap found a file that
    // another save had put there.
    std::optional<FileIdentity> expected;
    for (int tries = 0; tries < MergeTries;) {
        if (current.error != FileError::None)
            return MergedSave{current.error, {}, false};
        if (!current.missing && !expected)
            expected = current.file;
        // A file that is still the one the dialog read holds nothing to take
        // in: the dialog's entries are the merge.
        LineTable merged =
            current.entries.SameCopyAs(base) ? entries : MergeAddressBook(base, entries, current.entries);
        if (!WithinBounds(merged.size(), FileBytes(merged)))
            return MergedSave{RecordFailure(FileError::TooLarge, target, "entries above the size bounds"), {}, false};
        const FileError replaceable = MayReplaceBook(target);
        if (replaceable != FileError::None)
            return MergedSave{replaceable, {}, false};
        StagedFile staged;
        const FileError written = staged.Write(DirectoryOf(target), LinesContent(merged), target);
        if (written != FileError::None)
            return MergedSave{written, {}, false};

        // Right before the swap: still the file that was merged with?
        if (IdentityAt(target) != expected) {
            ++tries;
            current = ReadBook(target);
            expected.reset();
            continue;
        }
        FileError placed = expected ? staged.Exchange(target) : staged.PublishNew(target);
        if (placed == FileError::NameTaken) {
            ++tries;
            current = ReadBook(target);
            expected.reset();
            continue;
        }
        if (placed != FileError::None)
            return MergedSave{placed, {}, false};
        if (expected && !staged.Path().empty()) {
            // The swap handed over the file that stood at the name. When another
            // save put it there after the check, it goes back, unchanged, and is
            // merged with like any other change.
            // Its identity tells; its entries are not needed.
            if (IdentityAt(staged.Path()) != expected) {
                const FileIdentity ours = staged.Identity();
                placed = staged.Exchange(target);
                if (placed != FileError::None)
                    return MergedSave{placed, {}, false};
                ++tries;
                current = ReadBook(target);
                expected.reset();
                if (staged.Path().empty() || IdentityAt(staged.Path()) != ours)
                    return MergedSave{RecordFailure(FileError::Busy, target, "changed while being replaced"), {}, false};
                continue;
            }
        }
        Remember(staged.Identity(), merged);
        const bool tookIn = !merged.SameCopyAs(entries) && merged != entries;
        return MergedSave{FileError::None, std::move(merged), tookIn};
    }
    return MergedSave{RecordFailure(FileError::Busy, target, "kept changing"), {}, false};
}
