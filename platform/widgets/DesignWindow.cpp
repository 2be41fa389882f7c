/*
 * Sets up a window in one pass and keeps its caption both as the title and as a property, so that
 * a title overwritten with a failure text can be put back.
 */
#include "platform/widgets/DesignWindow.h"

#include "platform/widgets/AfterFirstPaint.h"
#include "platform/widgets/BevelAccessible.h"
#include "platform/widgets/DialogAccessible.h"
#include "platform/widgets/MemoAccessible.h"
#include "platform/widgets/FocusMarkStyle.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramIcon.h"

#include <QIcon>
#include <QVariant>
#include <QWidget>

namespace {

const char *const CaptionKey = "quirlpostDesignCaption";

void SetIcon(QWidget *window, WindowIcon icon) {
    switch (icon) {
    case WindowIcon::Program:
        window->setWindowIcon(ProgramIcon());
        break;
    case WindowIcon::ProgramLargeLater:
        window->setWindowIcon(SmallProgramIcon());
        // The window is also the context of the timer behind this call, so the lambda does not run
        // once the window is destroyed.
        AfterFirstPaint(window, [window] { window->setWindowIcon(ProgramIcon()); });
        break;
    case WindowIcon::PlatformDefault:
        window->setWindowIcon(QIcon());
        break;
    }
}

} // namespace

void SetUpDesignWindow(QWidget *window, const char *designName, const QString &caption,
                       WindowIcon icon, Qt::WindowFlags flags) {
    // A static local is initialised on the first call only, so later windows skip the installs.
    static const bool described =
        (DialogAccessible::Install(), BevelAccessible::Install(), MemoAccessible::Install(), true);
    (void)described;
    static const bool styled = (FocusMarkStyle::Install(), true);
    (void)styled;
    window->setObjectName(QString::fromLatin1(designName));
    SetDesignFont(window, Face::WarpSans, 9);
    window->setProperty(CaptionKey, caption);
    window->setWindowTitle(caption);
    SetIcon(window, icon);
    // Qt hides a visible widget when its flags change, so the set-up belongs before the window is
    // shown.
    window->setWindowFlags(flags);
}

QString DesignCaptionOf(const QWidget *window) {
    return window->property(CaptionKey).toString();
}
