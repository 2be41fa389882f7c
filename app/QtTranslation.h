#pragma once
// Qt's own texts (the standard context menu's "Einfügen", "Rückgängig" …) in
// German, as the rest of the interface, whatever the desktop's language.

// Loads Qt's German translation once per run; without it Qt's texts stay English.
void InstallQtTranslation();
