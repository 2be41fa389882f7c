#pragma once
// The shape every window of the program is built in: one call sets the window
// up as designed (name, font, caption, icon, title bar), and one helper creates
// each control under its design name.

#include <QFlags>
#include <QString>
#include <Qt>

#include <utility>

class QWidget;

// ProgramLargeLater: the program's icon, at first in the small sizes only; the
// large ones follow once the window's first frame is on the screen, so that
// the frame does not wait for the X server to take in 360 KB of pixels.
enum class WindowIcon { Program, ProgramLargeLater, PlatformDefault };

// Names `window` by its design name and gives it the design's window font, which
// every control without a font of its own takes whatever the desktop's font is,
// so that the fixed layout holds; then its caption, its icon and its kind and
// title-bar buttons (`flags`). The secondary windows are dialogs of the main
// window, which the window manager keeps above it (on X11 only a dialog-type
// window names its owner); they stay modeless.
void SetUpDesignWindow(QWidget *window, const char *designName, const QString &caption,
                       WindowIcon icon, Qt::WindowFlags flags = Qt::Dialog);

// The caption `window` was set up with; it shows it again once a failure shown
// in its title is dealt with.
QString DesignCaptionOf(const QWidget *window);

// A new control named by its design name, so that tests and debuggers find it.
template <typename Control, typename... Args>
Control *CreateControl(const char *designName, Args &&...args) {
    auto *control = new Control(std::forward<Args>(args)...);
    control->setObjectName(QString::fromLatin1(designName));
    return control;
}
