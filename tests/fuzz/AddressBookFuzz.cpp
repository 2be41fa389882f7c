// Any bytes as `adressbuch`: entries stay short and free of line ends, and
// saving then loading gives back the same entries.

#include "FuzzCheck.h"
#include "store/AddressBook.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    EnterScratchDirectory();
    WriteWholeFile("adressbuch", data, size);
    const auto entries = LoadAddressBook();
    Require(entries.has_value(), "an existing address book did not load");
    for (std::size_t i = 0; i < entries->size(); ++i)
        RequireStoredValue((*entries)[i], true);

    Require(SaveAddressBook(*entries) == FileError::None, "address book could not be saved");
    Require(LoadAddressBook() == entries, "saved entries read back differently");
    return 0;
}
