// Any bytes as `adressbuch`: entries stay short and free of line ends, and
// saving then loading gives back the same entries.

#include "FuzzCheck.h"
#include "platform/files/TextFile.h"
#include "store/AddressBook.h"

#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    EnterScratchDirectory();
    WriteWholeFile("adressbuch", data, size);
    const auto entries = LoadAddressBook();
    Require(entries.has_value(), "an existing address book did not load");
    for (std::size_t i = 0; i < entries->size(); ++i)
        RequireStoredValue((*entries)[i], true);

    Require(SaveAddressBook(*entries) == FileError::None, "address book could not be saved");
    // Read back from the disk itself: a load right after a save hands out the
    // saved entries unread, trusting exactly this.
    auto saved = ReadFileRaw("adressbuch");
    Require(saved && ReadAllLines(std::move(*saved), CtrlZ::EndsLine) == *entries,
            "saved entries read back differently");
    return 0;
}
