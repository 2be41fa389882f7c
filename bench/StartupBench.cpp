// The program's start-up and nothing else: the windows created as main creates
// them, `config` and `adressbuch` loaded from the current directory, the main
// window shown; then quits after its first frame.

#include "FirstFrame.h"

#include "state/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    BeginStartUp();
    QApplication application(argc, argv);
    CreateWindows();
    Form1->show();
    QuitAfterFirstFrame(Form1);
    QApplication::exec();
    DestroyWindows();
    return 0;
}
