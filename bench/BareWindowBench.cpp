// The baseline: a bare Qt main window of the main window's size with a menu
// bar, shown; with --text it also shows a line of text, so that it pays the
// same font start-up as the program. Quits after its first frame.

#include "FirstFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstring>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quirlpost"));
    window.menuBar()->addMenu(QStringLiteral("Main"));
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    window.setCentralWidget(text ? new QLabel(QStringLiteral("Hallo, bis heute Abend!")) : new QWidget);
    window.resize(625, window.menuBar()->sizeHint().height() + 154);
    window.show();
    QuitAfterFirstFrame(&window);
    return QApplication::exec();
}
