// The baseline: a bare Qt main window of the main window's size, shown; then
// quits at the first idle moment.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quirlpost"));
    window.menuBar()->addMenu(QStringLiteral("Main"));
    window.setCentralWidget(new QWidget);
    window.resize(625, window.menuBar()->sizeHint().height() + 154);
    window.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
