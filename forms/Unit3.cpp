#include "forms/Unit3.h"

#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"

#include <QIcon>

TForm3::TForm3() : QWidget(Form1, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    // Controls without a font of their own take the design's window font,
    // whatever the desktop's font is, so the fixed layout holds.
    SetDesignFont(this, Face::WarpSans, 9);
    setWindowTitle(Caption("Hilfe zum Quirlpost"));
    // The platform's default icon, not the main window's.
    setWindowIcon(QIcon());
    resize(392, 268);
    PlaceOnScreen(this, 603, 426, 400, 300);
}
