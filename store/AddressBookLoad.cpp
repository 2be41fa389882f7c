// Loading `adressbuch`: at once, or at start in two steps so that the main
// window can show a large book's first entries before all of it is read.

#include "store/AddressBook.h"

#include "platform/files/HostPath.h"
#include "platform/files/TextFile.h"
#include "store/AddressBookFile.h"
#include "store/FileHelpers.h"

using namespace bookfile;

namespace {

// What LoadAddressBook hands out of a reading.
std::optional<LineTable> EntriesOf(Book book) {
    // A missing file carries no error, so both are tested; otherwise it would come out as an empty
    // book instead of nothing.
    if (book.error != FileError::None || book.missing)
        return std::nullopt;
    return std::move(book.entries);
}

} // namespace

std::optional<LineTable> LoadAddressBook() {
    // Cleared before the existence test, so that a file since deleted no longer counts as too
    // large.
    ForgetTooLarge();
    if (!FileExists(AddressBookName))
        return std::nullopt;
    return EntriesOf(ReadBook(HostPath(AddressBookName)));
}

AddressBookGlance GlanceAtAddressBook() {
    ForgetTooLarge();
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
    // Taken after the pass, so that the identity remembered below belongs to the file as it stood
    // once its lines were read.
    const auto read = IdentityAfterReading(opened.file);
    if (!seen || !read) {
        RecordFailure(FileError::Other, path, "cannot be read");
        return glance;
    }
    // OpenBook already checked the size, but the file may have grown since, and the number of
    // lines is known only after the pass.
    if (seen->bytes > MaxAddressBookBytes || seen->lines > MaxAddressBookEntries) {
        TooLarge(path, *read);
        return glance;
    }
    if (seen->whole) {
        // Must come before the move below, which takes the table's contents away.
        Remember(*read, seen->first);
        glance.entries = std::move(seen->first);
        return glance;
    }
    glance.done = false;
    glance.count = seen->lines;
    glance.first = std::move(seen->first);
    // The open descriptor keeps the second step on this very file, even if a save puts another one
    // at the name meanwhile.
    glance.file = std::move(opened.file);
    return glance;
}

GlancedBook ReadGlancedBook(const FileDescriptor &file) {
    EntriesRead read = ReadEntries(file);
    // No failure is recorded here: the empty result makes TakeGlancedBook load again on the
    // store's side, and that load records it.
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

bool AddressBookWasTooLarge() { return AnyRememberedTooLarge(); }

FileError WhyAddressBookUnusable() { return WhyNotUsable(AddressBookName); }

bool AddressBookHasRoomFor(const LineTable &entries, std::size_t length) {
    // A length of 300 counts as 255, and with CR LF the new entry takes 257 bytes.
    const std::size_t kept = length < ShortString::MaxLength ? length : ShortString::MaxLength;
    return WithinBounds(entries.size() + 1, ContentSize(entries) + kept + 2);
}
