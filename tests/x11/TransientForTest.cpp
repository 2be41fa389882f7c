// What the X server records for the secondary windows: each names the main
// window as the one it belongs to (WM_TRANSIENT_FOR), so that a window manager
// keeps it above the main window, and is typed a dialog. Read with xprop, as a
// window manager would see it.

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "support/AppFixture.h"
#include "x11/XProperties.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

using TransientForTest = AppTest;

TEST_F(TransientForTest, EverySecondaryWindowBelongsToTheMainWindowOnTheXServer) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "needs Qt's X11 platform (run through run-under-xvfb.sh)";
    StartProgram(AskTimeConfig, TwoEntries);
    const QRegularExpression owner(QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"));
    for (QWidget *window : std::vector<QWidget *>{Form2, Form3, Form4, Form5, Form6}) {
        const std::string name = window->objectName().toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        const QString properties = XProperties(window->winId(), {QStringLiteral("WM_TRANSIENT_FOR"),
                                                                  QStringLiteral("_NET_WM_WINDOW_TYPE")});
        const QRegularExpressionMatch match = owner.match(properties);
        ASSERT_TRUE(match.hasMatch()) << name << ": " << properties.toStdString();
        bool ok = false;
        EXPECT_EQ(match.captured(1).toULongLong(&ok, 16), Form1->winId()) << name;
        EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
            << name << ": " << properties.toStdString();
        // A dialog of the program, but never one that blocks the main window.
        EXPECT_EQ(window->windowHandle()->modality(), Qt::NonModal) << name;
        window->hide();
    }
}
