// The plain save of `adressbuch`: the entries replace the file in one step.

#include "store/AddressBook.h"

#include "platform/files/HostPath.h"
#include "platform/files/SafeFile.h"
#include "platform/files/TextFile.h"
#include "store/AddressBookFile.h"

using namespace bookfile;

FileError SaveAddressBook(const LineTable &entries) {
    const std::string path = HostPath(AddressBookName);
    if (!WithinBounds(entries.size(), ContentSize(entries)))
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
