// The program's start-up and nothing else: all six windows created in order,
// `config` and `adressbuch` loaded from the current directory, the main window
// shown; then quits at the first idle moment.

#include "app/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    CreateWindows();
    Form1->show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    QApplication::exec();
    DestroyWindows();
    return 0;
}
