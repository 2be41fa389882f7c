// What the store remembers of `adressbuch` between two loads or saves: while
// the file stays the one last read or saved, loading it again hands out the
// entries kept here instead of reading them anew.

#include "store/AddressBookFile.h"

#include "platform/files/TextFile.h"

#include <ctime>

namespace bookfile {
namespace {

std::optional<FileIdentity> tooLargeFile;

// A file changed within the last moments may change again within the same
// tick of the file system's clock, unseen by its identity, whether this
// program read or wrote it: its entries are handed out again only after the
// file was compared with them byte for byte. That comparison goes through a
// small buffer, where reading a large book anew would need memory of its size.
struct Loaded {
    FileIdentity file;
    LineTable entries;
    bool settled = false;
};
std::optional<Loaded> lastLoaded;

// True when the file was last changed more than a tick of any file system's
// clock ago, so that a change from now on shows in its identity.
bool Settled(const FileIdentity &file) { return file.modified.tv_sec + 2 < std::time(nullptr); }

} // namespace

void ForgetTooLarge() { tooLargeFile.reset(); }
void RememberTooLarge(const FileIdentity &file) { tooLargeFile = file; }
bool IsRememberedTooLarge(const FileIdentity &file) { return tooLargeFile == file; }
bool AnyRememberedTooLarge() { return tooLargeFile.has_value(); }

void Remember(const FileIdentity &file, const LineTable &entries) {
    lastLoaded = Loaded{file, entries, Settled(file)};
}

std::optional<LineTable> RememberedEntries(const FileDescriptor &file, const FileIdentity &opened) {
    if (!lastLoaded || lastLoaded->file != opened)
        return std::nullopt;
    // A file not yet settled is compared with the entries, and remembered as
    // settled once it is.
    if (!lastLoaded->settled) {
        if (FileHolds(file.get(), LinesContent(lastLoaded->entries)) != true || IdentityAfterReading(file) != opened)
            return std::nullopt;
        lastLoaded->settled = Settled(opened);
    }
    return lastLoaded->entries;
}

} // namespace bookfile
