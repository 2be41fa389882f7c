// The program icon as the X server holds it for a window manager
// (_NET_WM_ICON), read with xprop: the main window hands over the small sizes
// as it first shows and every size right after its first frame; the dialogs
// that show the icon have every size from the start.

#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "support/AppFixture.h"
#include "x11/XProperties.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The icon sides of X window `id`, in the order the property lists them.
QList<int> IconSides(WId id) {
    const QString properties = XProperties(id, {QStringLiteral("_NET_WM_ICON")});
    QList<int> sides;
    const QRegularExpression size(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
    for (const QRegularExpressionMatch &match : size.globalMatch(properties)) {
        if (match.captured(1) != match.captured(2))
            return {};
        sides.append(match.captured(1).toInt());
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

const QList<int> EverySide{16, 24, 32, 48, 64, 128, 256};

} // namespace

using WindowIconTest = AppTest;

TEST_F(WindowIconTest, TheWindowManagerGetsEverySizeOfTheProgramIcon) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "needs Qt's X11 platform (run through run-under-xvfb.sh)";
    StartProgram(AskTimeConfig, TwoEntries);
    // Never without an icon, and complete once the first frame is out.
    const QList<int> atFirst = IconSides(Form1->winId());
    EXPECT_TRUE(atFirst == EverySide || atFirst == (QList<int>{16, 24, 32, 48, 64}))
        << "sizes at first: " << atFirst.size();
    EXPECT_TRUE(QTest::qWaitFor([] { return IconSides(Form1->winId()) == EverySide; }, 5000));

    Form4->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form4.Get()));
    EXPECT_EQ(IconSides(Form4->winId()), EverySide);
}
