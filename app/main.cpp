#include "app/QtTranslation.h"
#include "app/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

bool Set(const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
}

// Qt aborts without a display; say so in plain words instead.
bool HasDisplay() {
    return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[]) {
    if (!HasDisplay()) {
        std::fputs("Quirlpost braucht eine grafische Oberfläche (X11 oder Wayland), "
                   "aber weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n",
                   stderr);
        return 1;
    }
    // A write past a file-size limit then fails with an error that the program
    // reports, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication application(argc, argv);
    InstallQtTranslation();
    CreateWindows();
    Form1->show();
    QApplication::exec();
    DestroyWindows();
    return 0;
}
