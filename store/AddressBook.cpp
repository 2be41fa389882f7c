#include "store/AddressBook.h"

#include "platform/HostPath.h"
#include "platform/TextFile.h"
#include "store/FileHelpers.h"

namespace {
const ShortString AddressBookName = "adressbuch";
}

std::optional<std::vector<ShortString>> LoadAddressBook() {
    if (!FileExists(AddressBookName))
        return std::nullopt;
    const auto content = ReadFileBytes(HostPath(AddressBookName));
    if (!content)
        return std::nullopt;
    return ReadAllLines(*content, CtrlZ::EndsLine);
}

FileError SaveAddressBook(const std::vector<ShortString> &entries) {
    return ReplaceFileSafely(HostPath(AddressBookName), JoinLines(entries));
}
