#include "platform/widgets/DesignWindow.h"

#include "platform/widgets/BevelAccessible.h"
#include "platform/widgets/DialogAccessible.h"
#include "platform/widgets/FocusMarkStyle.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramIcon.h"

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

const char *const CaptionKey = "quirlpostDesignCaption";

// Gives its window the program's icon in every size once the window has
// painted its first frame.
class WholeIconAfterFirstFrame : public QObject {
public:
    explicit WholeIconAfterFirstFrame(QWidget *window) : QObject(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, [watched] {
                static_cast<QWidget *>(watched)->setWindowIcon(ProgramIcon());
            });
            deleteLater();
        }
        return false;
    }
};

void SetIcon(QWidget *window, WindowIcon icon) {
    switch (icon) {
    case WindowIcon::Program:
        window->setWindowIcon(ProgramIcon());
        break;
    case WindowIcon::ProgramLargeLater:
        window->setWindowIcon(SmallProgramIcon());
        new WholeIconAfterFirstFrame(window);
        break;
    case WindowIcon::PlatformDefault:
        window->setWindowIcon(QIcon());
        break;
    }
}

} // namespace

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
    SetIcon(window, icon);
    window->setWindowFlags(flags);
}

QString DesignCaptionOf(const QWidget *window) {
    return window->property(CaptionKey).toString();
}
