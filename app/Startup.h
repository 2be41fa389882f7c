#pragma once
// Start-up: the main window first (its create handler seeds the random
// generator and loads `adressbuch`, read on a thread started before the window
// and waited for, and then `config`), then the settings window's view of the
// settings and the address-book window's reading of `adressbuch`. The About,
// help, send-time, settings and address-book windows are built hidden, each
// create handler running once, after the main window's first frame or when
// first used, whichever comes first.

// Begins, before the application object exists, what start-up needs neither Qt
// nor a window for: fontconfig's loading of its configuration and font list,
// and the reading of `adressbuch`, each on a thread of its own; fontconfig's
// thread then fills Qt's font database once the application object is
// connected to the display, and loads the image plug-ins once the book is read.
// CreateWindows takes the book and the font database; without this call it
// reads the address book itself and Qt loads its fonts and plug-ins as it needs
// them. DestroyWindows waits for what is still running.
void BeginStartUp();
void CreateWindows();
void DestroyWindows();
