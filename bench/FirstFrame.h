#pragma once
// Ends a start-up benchmark once its main window has shown its first frame: on
// an X server the first expose, drawn synchronously, then the next idle
// moment; offscreen the first idle moment, as before.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

inline void QuitAfterFirstFrame(QWidget *window) {
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    class Watcher : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return false;
        }
    };
    window->winId();
    window->windowHandle()->installEventFilter(new Watcher(window));
}
