/*
 * Builds the shared icon on first use, since QPixmap needs an existing QGuiApplication.
 */
#include "forms/ProgramIcon.h"

#include <QIcon>
#include <QPixmap>

#include "resources/QuirlpostIcon.xpm"

const QIcon &ProgramIcon() {
    static const QIcon icon{QPixmap(QuirlpostIcon_xpm)};
    return icon;
}
