#include "app/DisplayChoice.h"
#include "app/QtTranslation.h"
#include "state/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[]) {
    const DisplayChoice display = ChooseDisplay();
    if (display == DisplayChoice::None) {
        // Qt would abort; say so in plain words instead.
        std::fputs(NoDisplayMessage(), stderr);
        return 1;
    }
    UseDisplay(display);
    // A write past a file-size limit then fails with an error that the program
    // reports, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);

    BeginStartUp();
    QApplication application(argc, argv);
    InstallQtTranslation();
    CreateWindows();
    Form1->show();
    QApplication::exec();
    DestroyWindows();
    return 0;
}
