/*
 * Brings windows forward and ends the process.
 */
#include "platform/WindowOps.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>

void OpenWindow(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void EndProgram() {
    // _Exit need not flush stdio buffers.
    std::fflush(nullptr);
    std::_Exit(0);
}
