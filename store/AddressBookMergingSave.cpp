// The merging save of `adressbuch`: the dialog's entries, with what others
// wrote to the file since the dialog read it, replace the file in one step.

#include "store/AddressBook.h"

#include "platform/files/HostPath.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SaveLock.h"
#include "platform/files/TextFile.h"
#include "store/AddressBookFile.h"
#include "store/AddressBookMerge.h"

using namespace bookfile;

namespace {

// Tries before a file that keeps changing is given up.
constexpr int MergeTries = 5;

} // namespace

MergedSave SaveAddressBookMerging(const LineTable &base, const LineTable &entries) {
    const std::string target = FinalTarget(HostPath(AddressBookName));
    // The merging saves of several desktops, through one mount or several,
    // run one after the other: between its look at the file and its swap, a
    // save must not meet another's file that it did not merge with.
    const SaveLock lock(target);
    if (lock.TimedOut())
        return MergedSave{RecordFailure(FileError::Busy, target, "another save holds the lock"), {}, false};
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
        if (!WithinBounds(merged.size(), ContentSize(merged)))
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
        // A share that does not keep an exclusive create may have let another
        // save take the lock over: that one goes on, this one says so.
        if (lock.Held() && !lock.StillHeld())
            return MergedSave{RecordFailure(FileError::Busy, target, "another save took the lock over"), {}, false};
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
                if (staged.Path().empty() || IdentityAt(staged.Path()) != ours) {
                    // A second writer's file came in before the swap back and
                    // now stands under the temporary name: it goes to the name,
                    // as that writer's own rename meant, and is never removed.
                    if (!staged.Path().empty())
                        staged.Replace(target);
                    return MergedSave{RecordFailure(FileError::Busy, target, "changed while being replaced"), {}, false};
                }
                continue;
            }
        }
        Remember(staged.Identity(), merged);
        const bool tookIn = !merged.SameCopyAs(entries) && merged != entries;
        return MergedSave{FileError::None, std::move(merged), tookIn};
    }
    return MergedSave{RecordFailure(FileError::Busy, target, "kept changing"), {}, false};
}
