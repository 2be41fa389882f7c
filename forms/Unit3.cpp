#include "forms/Unit3.h"

#include "platform/Caption.h"
#include "platform/Placement.h"

TForm3::TForm3() {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(Caption("Hilfe zum Quirlpost"));
    resize(392, 268);
    PlaceOnScreen(this, 603, 426, 400, 300);
}
