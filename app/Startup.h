#pragma once
// Start-up: the main window first (its create handler seeds the random
// generator and loads `adressbuch` and `config`), then the address-book
// window's reading of `adressbuch`. The About, help, send-time, settings and
// address-book windows are built hidden, each create handler running once,
// after the main window's first frame or when first used, whichever comes
// first.

void CreateWindows();
void DestroyWindows();
