#include "platform/widgets/DesignWindow.h"

#include "platform/widgets/BevelAccessible.h"
#include "platform/widgets/DialogAccessible.h"
#include "platform/widgets/FocusMarkStyle.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramIcon.h"

#include <QIcon>
#include <QVariant>
#include <QWidget>

namespace {
const char *const CaptionKey = "quirlpostDesignCaption";
}

void SetUpDesignWindow(QWidget *window, const char *designName, const QString &caption,
                       WindowIcon icon, Qt::WindowFlags flags) {
    static const bool described = (DialogAccessible::Install(), BevelAccessible::Install(), true);
    (void)described;
    static const bool styled = (FocusMarkStyle::Install(), true);
    (void)styled;
    window->setObjectName(QString::fromLatin1(designName));
    SetDesignFont(window, Face::WarpSans, 9);
    window->setProperty(CaptionKey, caption);
    window->setWindowTitle(caption);
    window->setWindowIcon(icon == WindowIcon::Program ? ProgramIcon() : QIcon());
    window->setWindowFlags(flags);
}

QString DesignCaptionOf(const QWidget *window) { return window->property(CaptionKey).toString(); }
