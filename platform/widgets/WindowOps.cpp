#include "platform/widgets/WindowOps.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

void OpenWindow(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseWithEscape(QWidget *window, QAbstractButton *closeButton) {
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, closeButton, &QAbstractButton::click);
}

void PressButtonsWithEnter(QWidget *window) {
    // Outside a QDialog an auto-default button does nothing but take Return and
    // Enter when it has the focus.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->setAutoDefault(true);
}

void EndProgram() {
    std::fflush(nullptr);
    std::_Exit(0);
}
