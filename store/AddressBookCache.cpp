// What the store remembers of `adressbuch` between two loads or saves: while
// the file stays the one last read or saved, loading it again hands out the
// entries kept here instead of reading them anew.

#include "store/AddressBookFile.h"

#include "platform/files/TextFile.h"

#include <chrono>

namespace bookfile {
namespace {

std::optional<FileIdentity> tooLargeFile;

// A file may change again within the tick of the file system's clock in which
// this program read or wrote it, unseen by its identity: for the first moments
// after that, its entries are handed out again only after the file was
// compared with them byte for byte. That comparison goes through a
// small buffer, where reading a large book anew would need memory of its size.
struct Loaded {
    FileIdentity file;
    LineTable entries;
    std::chrono::steady_clock::time_point seenAt;
    bool settled = false;
};
std::optional<Loaded> lastLoaded;

// A change made more than a tick of any file system's clock after the file
// was seen shows in its identity. Counted on this machine's steady clock from
// when it was seen, not by comparing the file's time stamp (the share's
// clock) with this machine's clock, which may be off by hours.
constexpr auto SettleTime = std::chrono::seconds(2);

} // namespace

void ForgetTooLarge() { tooLargeFile.reset(); }
void RememberTooLarge(const FileIdentity &file) { tooLargeFile = file; }
bool IsRememberedTooLarge(const FileIdentity &file) { return tooLargeFile == file; }
bool AnyRememberedTooLarge() { return tooLargeFile.has_value(); }

void Remember(const FileIdentity &file, const LineTable &entries) {
    lastLoaded = Loaded{file, entries, std::chrono::steady_clock::now(), false};
}

std::optional<LineTable> RememberedEntries(const FileDescriptor &file, const FileIdentity &opened) {
    if (!lastLoaded || lastLoaded->file != opened)
        return std::nullopt;
    // A file not yet settled is compared with the entries, and remembered as
    // settled once it is.
    if (!lastLoaded->settled) {
        if (FileHolds(file.get(), LinesContent(lastLoaded->entries)) != true || IdentityAfterReading(file) != opened)
            return std::nullopt;
        lastLoaded->settled = std::chrono::steady_clock::now() - lastLoaded->seenAt >= SettleTime;
    }
    return lastLoaded->entries;
}

} // namespace bookfile
