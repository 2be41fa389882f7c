#pragma once
// Start-up: the main window first (its create handler seeds the random generator
// and loads `adressbuch` and `config`), then the About, help, send-time, settings
// and address-book windows, hidden, each create handler running once.

void CreateWindows();
void DestroyWindows();
