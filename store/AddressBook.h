#pragma once
// The address book `adressbuch` in the current directory: one entry per line.

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/LineTable.h"

#include <cstddef>
#include <optional>

// The largest address book the program loads. Larger files are left alone, so
// that a start stays well under a second and memory far below the machine's.
constexpr std::size_t MaxAddressBookBytes = 40u << 20;
constexpr std::size_t MaxAddressBookEntries = 1000000;

// The entries, read by the line rules with Ctrl-Z as a further line end; nothing
// when FileExists says the file is missing, it cannot be read or it is larger
// than the bounds above. While the file stays the one last read or saved (same
// device, inode, size and modification time), its entries are handed out again
// without reading; the copies share their bytes.
std::optional<LineTable> LoadAddressBook();

// `adressbuch` read at start in two steps, so that the main window can show the
// first entries of a large book before all of it is in memory.
//
// The first step decides all that LoadAddressBook decides before it reads the
// entries, records the same failures, and then goes through the file once
// with a small buffer: it counts the entries and keeps the first of them, and
// reads a small book whole.
struct AddressBookGlance {
    // True when the first step was the whole reading: `entries` then holds
    // what LoadAddressBook would have handed out.
    bool done = true;
    std::optional<LineTable> entries;
    // Otherwise the number of entries, the first of them (those that the
    // file's first 64 KiB hold whole, up to GlancedEntries + 1) and the open
    // file for the second step.
    std::size_t count = 0;
    LineTable first;
    FileDescriptor file;
};
constexpr std::size_t GlancedEntries = 256;

// The first step, on any thread, while nothing else uses the store.
AddressBookGlance GlanceAtAddressBook();

// What the second step read: the entries, or nothing when the file could not
// be read or is now above the bounds, and the file's identity after reading.
struct GlancedBook {
    std::optional<LineTable> entries;
    FileIdentity file;
};
// The second step: reads the whole book from the file the first step opened
// (its `file`). It touches nothing else of the store, so it may run beside
// anything. Where the file was changed in place in between, its entries are
// the ones it holds now, which may differ from the first step's count and
// first entries.
GlancedBook ReadGlancedBook(const FileDescriptor &file);
// Back where the store is used: the second step's entries, kept for the next
// load as LoadAddressBook keeps them. Where the second step read nothing, the
// book is loaded anew, and the failure recorded.
std::optional<LineTable> TakeGlancedBook(GlancedBook read);

// True when the last LoadAddressBook found the file larger than the bounds.
bool AddressBookWasTooLarge();

// Why `adressbuch`, which is there, cannot be used (see WhyNotUsable); None
// when it is missing or usable.
FileError WhyAddressBookUnusable();

// Replaces `adressbuch` by the entries, each followed by CR LF; on failure the old
// file stays whole. A file found too large, or now above the size bound, is never
// replaced, and entries that would make a file above the bounds are never
// written (TooLarge both).
FileError SaveAddressBook(const LineTable &entries);

// What a merging save did: the entries the file now holds (on success), and
// whether they differ from the dialog's, because entries were added or deleted
// elsewhere since the dialog read the file.
struct MergedSave {
    FileError error = FileError::None;
    LineTable saved;
    bool tookInChanges = false;
};

// Saves the dialog's `entries` without dropping what others wrote since the
// dialog read `base` (its entries as loaded or last saved): reads the file as
// it is now, keeps entries added there, removes those deleted in the dialog,
// keeps the file's order and appends the dialog's additions (see
// MergeAddressBook), then replaces the file in one step. A file that changes
// between that read and the replacement is merged again; one that a
// concurrent save put in its place at the very moment is taken in as well, so
// no save is lost. The same refusals as SaveAddressBook; Busy when the file
// kept changing through every try.
MergedSave SaveAddressBookMerging(const LineTable &base, const LineTable &entries);

// True when `entries` and one more entry of `length` bytes (cut to 255) still
// make a file within the bounds, so that it can be saved and loaded again.
bool AddressBookHasRoomFor(const LineTable &entries, std::size_t length);
