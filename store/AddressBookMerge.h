#pragma once
// How a save of the address-book dialog meets changes made elsewhere since the
// dialog read the file: entries added elsewhere stay, entries deleted in the
// dialog go, the file's order is kept, and the dialog's additions follow at the
// end. Entries are plain lines and may repeat, so they count as a multiset.

#include "platform/files/LineTable.h"

// The entries to write when the dialog read `base`, now shows `mine` (the
// entries of `base` it kept, in their order, then its additions), and the file
// now holds `current`. The k-th equal entry deleted in the dialog removes the
// k-th equal entry of `current`, or its last one when `current` holds fewer.
LineTable MergeAddressBook(const LineTable &base, const LineTable &mine, const LineTable &current);
