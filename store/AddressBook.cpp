#include "store/AddressBook.h"

#include "platform/HostPath.h"
#include "platform/TextFile.h"
#include "store/FileHelpers.h"

namespace {
const ShortString AddressBookName = "adressbuch";
}

std::optional<LineTable> LoadAddressBook() {
    if (!FileExists(AddressBookName))
        return std::nullopt;
    auto content = ReadFileBytes(HostPath(AddressBookName));
    if (!content)
        return std::nullopt;
    return ReadAllLines(std::move(*content), CtrlZ::EndsLine);
}

FileError SaveAddressBook(const LineTable &entries) {
    return ReplaceFileSafely(HostPath(AddressBookName), JoinLines(entries));
}
