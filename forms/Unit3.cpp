/*
 * Builds a help window without controls as a dialog of Form1, which as its Qt parent also owns and
 * deletes it.
 */
#include "forms/Unit3.h"

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/DesignWindow.h"
#include "platform/widgets/Placement.h"

TForm3::TForm3() : QWidget(Form1, Qt::Dialog) {
    SetUpDesignWindow(this, "Form3", Caption("Hilfe zum Quirlpost"), WindowIcon::PlatformDefault);
    resize(392, 268);
    PlaceOnScreen(this, 603, 426, 400, 300);
}
