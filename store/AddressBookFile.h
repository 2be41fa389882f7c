#pragma once
// The pieces that reading and saving `adressbuch` share: what reading the file
// finds, the rules of size and replacement, and what the store remembers of
// the file it read or saved last. Only the address book's own modules use
// them; the rest of the program goes through store/AddressBook.h.

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/LineTable.h"
#include "platform/files/ShortString.h"

#include <cstddef>
#include <optional>
#include <string>

namespace bookfile {

extern const ShortString AddressBookName;

// What reading the book found.
struct Book {
    FileError error = FileError::None; // TooLarge, or Other when it could not be read
    bool missing = false;
    LineTable entries;
    FileIdentity file; // of the descriptor the entries were read from, after reading
};

// The book at `path` opened: either what reading it comes to without reading
// it (a missing, refused or too large file, or entries handed out again since
// the file is unchanged), or the open file to read.
struct OpenedBook {
    std::optional<Book> decided;
    FileDescriptor file;
};
OpenedBook OpenBook(const std::string &path);

// The entries read from an open book, and the file's identity after reading;
// Other when it could not be read, TooLarge when it is above the bounds.
// Touches nothing else of the store.
struct EntriesRead {
    FileError error = FileError::None;
    LineTable entries;
    FileIdentity file;
};
EntriesRead ReadEntries(const FileDescriptor &file);

// Reads the book at `path`; a file unchanged since it was last read or saved
// hands out its entries again, and a settled one is remembered.
Book ReadBook(const std::string &path);

// Notes `file` as found too large at `path` and records the failure.
Book TooLarge(const std::string &path, const FileIdentity &file);

// The identity of what stands at `path` now, asked of the file system anew
// (StatAnew); links are not followed.
std::optional<FileIdentity> IdentityAt(const std::string &path);
// The identity of the open file, taken after reading it.
std::optional<FileIdentity> IdentityAfterReading(const FileDescriptor &file);

bool WithinBounds(std::size_t entries, std::size_t bytes);

// Refuses a file the last load found too large, or one now above the size
// bound, and one that may not be replaced.
FileError MayReplaceBook(const std::string &target);

// What the store remembers: the file the last load found too large, so that
// only that very file is kept from a save; and the entries of the file as last
// read or saved, with the file they came from.
void ForgetTooLarge();
void RememberTooLarge(const FileIdentity &file);
bool IsRememberedTooLarge(const FileIdentity &file);
bool AnyRememberedTooLarge();

void Remember(const FileIdentity &file, const LineTable &entries);
// The remembered entries (a copy that shares their bytes), when the open
// `file`, found at `opened`, is the file they were read from or saved to and
// still holds them.
std::optional<LineTable> RememberedEntries(const FileDescriptor &file, const FileIdentity &opened);

} // namespace bookfile
