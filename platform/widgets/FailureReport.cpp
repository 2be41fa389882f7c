/*
 * Turns file errors into short German texts and shows them in the status line and, for a window
 * other than the main one, in its title too. A failure also goes to stderr with the path and
 * reason of the last file failure; a refusal does not. SetStatusLine has to run before the first
 * report, which calls the function stored there.
 */
#include "platform/widgets/FailureReport.h"

#include "platform/widgets/DesignWindow.h"

#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const char *Cause(FileError error) {
    switch (error) {
    case FileError::NoDirectory:
        return "Verzeichnis fehlt";
    case FileError::NoPermission:
        return "keine Schreibrechte";
    case FileError::NoSpace:
        return "Datenträger voll";
    case FileError::NameTaken:
        return "kein freier Name";
    case FileError::ReadOnly:
        return "schreibgeschützt";
    case FileError::NotRegularFile:
        return "keine Datei";
    case FileError::TooLarge:
        return "Datei zu groß";
    case FileError::NoSpoolPath:
        return "SENDEN-Path fehlt";
    case FileError::PathTooLong:
        return "Pfad zu lang";
    case FileError::OwnerNotKept:
        return "fremder Besitzer";
    case FileError::AttributesNotKept:
        return "Rechte nicht haltbar";
    case FileError::HardLinked:
        return "harte Links";
    case FileError::Busy:
        return "anderswo geändert";
    case FileError::Disconnected:
        return "Freigabe getrennt";
    case FileError::Uncertain:
        return "Ausgang unklar";
    case FileError::Vanished:
        return "Datei verschwunden";
    case FileError::None:
    case FileError::Other:
        break;
    }
    // Reached for None, Other and a value outside the enumeration; without a default label the
    // compiler can warn of a new error that has no text.
    return "Schreibfehler";
}

QWidget *reportWindow = nullptr;
std::function<void(const QString &)> showStatus;

// The overload with an error code returns an empty path on failure instead of throwing; the log
// then shows the path as given.
std::string AbsolutePath(const std::string &path) {
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

} // namespace

QString FailureText(const char *what, FileError error) {
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(Cause(error));
}

QString JobFailureText(FileError error) {
    // The job may exist after all, so this text must not say that it was not created.
    if (error == FileError::Uncertain)
        return QString::fromUtf8("Sendeauftrag evtl. erstellt: Spool prüfen");
    return FailureText("Sendeauftrag nicht erstellt", error);
}

QString AddressBookTooLargeText() { return QString::fromUtf8("Adressbuch zu groß"); }

void SetStatusLine(QWidget *mainWindow, std::function<void(const QString &)> show) {
    reportWindow = mainWindow;
    showStatus = std::move(show);
}

void ReportRefusal(QWidget *window, const QString &text) {
    showStatus(text);
    // The title is built from the stored caption, not from the current title, so a second refusal
    // replaces the first text instead of adding to it.
    if (window != reportWindow)
        window->setWindowTitle(DesignCaptionOf(window) + QStringLiteral(" – ") + text);
}

void ReportFailure(QWidget *window, const QString &text) {
    ReportRefusal(window, text);
    LogFailure(text);
}

void LogFailure(const QString &text) {
    const FileFailure &failure = LastFileFailure();
    std::fprintf(stderr, "quirlpost: %s (%s: %s)\n", text.toUtf8().constData(),
                 AbsolutePath(failure.path).c_str(), failure.reason.c_str());
    std::fflush(stderr);
}

void ClearFailure(QWidget *window) { window->setWindowTitle(DesignCaptionOf(window)); }
