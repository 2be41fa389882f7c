#pragma once
// Start-up: the main window first (its create handler seeds the random
// generator and takes `adressbuch`, read on a thread started before the
// window, and then reads `config`), then the settings window's view of the
// settings. `adressbuch` is read in two steps: its entries counted and the
// first of them kept, which the main window waits for and shows, then the
// whole book, read once the main window's first frame is out; a window waits
// for it only when it needs more than those entries before. The address-book
// window takes the same reading. The About, help, send-time, settings and
// address-book windows are built hidden, each create handler running once,
// after the main window's first frame or when first used, whichever comes
// first.

// Begins, before the application object exists, what start-up needs neither Qt
// nor a window for: fontconfig's loading of its configuration and font list,
// and the reading of `adressbuch`, each on a thread of its own; fontconfig's
// thread then fills Qt's font database once the application object is
// connected to the display, and loads the image plug-ins once the book's
// entries are counted. CreateWindows takes the book and the font database;
// without this call it starts the reading of the address book itself and Qt
// loads its fonts and plug-ins as it needs them. DestroyWindows waits for what
// is still running.
void BeginStartUp();
void CreateWindows();
void DestroyWindows();
