#pragma once
// How a failed write reaches the user: the main window's status line, the title
// of the window where the user acted (until the next action there), and one
// line on standard error with the path and the system's reason, which a desktop
// session's journal keeps.

#include "platform/files/FileError.h"

#include <QString>

#include <functional>

class QWidget;

// "<what> nicht …: <cause>", for example "Adressbuch nicht gespeichert: schreibgeschützt".
QString FailureText(const char *what, FileError error);

// The status text for a send job that was not written, or, where the share's
// answer got lost, may have been: then it asks to look before sending again.
QString JobFailureText(FileError error);

// The status text for an address book above the bounds, which is not loaded.
QString AddressBookTooLargeText();

// The main window hands over its status line once it is built; every report
// shows there.
void SetStatusLine(QWidget *mainWindow, std::function<void(const QString &)> show);

// Shows `text` in the status line and, after its design caption, in `window`'s
// title (unless it is the main window), and logs it.
void ReportFailure(QWidget *window, const QString &text);

// An input the program refuses before anything is written: shown like a
// failure, in the status line and `window`'s title, but not logged.
void ReportRefusal(QWidget *window, const QString &text);

// Writes the failure line to standard error alone.
void LogFailure(const QString &text);

// Gives `window` its designed caption back once the user acts there again.
void ClearFailure(QWidget *window);
