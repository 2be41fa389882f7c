// The program icon as the X server holds it for a window manager
// (_NET_WM_ICON), read with xprop: the main window hands over the small sizes
// as it first shows and every size right after its first frame; the dialogs
// that show the icon have every size from the start; every image is the
// program's art at its size.

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "platform/widgets/ProgramIcon.h"
#include "support/AppFixture.h"
#include "x11/XProperties.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <map>
#include <set>

namespace {

// The icon images of X window `id` by their side, as the X server holds them:
// width, height and that many ARGB pixels, one image after the other.
std::map<int, QList<quint32>> IconImages(WId id) {
    const QList<quint32> values = XCardinals(id, QStringLiteral("_NET_WM_ICON"));
    std::map<int, QList<quint32>> images;
    for (qsizetype at = 0; at < values.size();) {
        if (at + 2 > values.size() || values[at] != values[at + 1])
            return {};
        const qsizetype pixels = qsizetype(values[at]) * values[at];
        if (at + 2 + pixels > values.size())
            return {};
        images[int(values[at])] = values.mid(at + 2, pixels);
        at += 2 + pixels;
    }
    return images;
}

QList<int> Sides(const std::map<int, QList<quint32>> &images) {
    QList<int> sides;
    for (const auto &[side, pixels] : images)
        sides.append(side);
    return sides;
}

// The program's art at `side` pixels, as a window manager should get it.
QList<quint32> ArtPixels(int side) {
    const QImage image = ProgramIconImage(side).convertToFormat(QImage::Format_ARGB32);
    QList<quint32> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.append(image.pixel(x, y));
    return pixels;
}

// Every image is the art at its size, and none is blank.
void ExpectTheArt(const std::map<int, QList<quint32>> &images) {
    for (const auto &[side, pixels] : images) {
        EXPECT_EQ(pixels, ArtPixels(side)) << side << " px";
        EXPECT_GT(std::set<quint32>(pixels.begin(), pixels.end()).size(), 2u) << side << " px";
    }
}

const QList<int> EverySide{16, 24, 32, 48, 64, 128, 256};

} // namespace

using WindowIconTest = AppTest;

TEST_F(WindowIconTest, TheWindowManagerGetsEverySizeOfTheProgramIcon) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "needs Qt's X11 platform (run through run-under-xvfb.sh)";
    StartProgram(AskTimeConfig, TwoEntries);
    // Never without an icon, and complete once the first frame is out.
    const std::map<int, QList<quint32>> atFirst = IconImages(Form1->winId());
    EXPECT_TRUE(Sides(atFirst) == EverySide || Sides(atFirst) == (QList<int>{16, 24, 32, 48, 64}))
        << "sizes at first: " << atFirst.size();
    ExpectTheArt(atFirst);
    EXPECT_TRUE(QTest::qWaitFor([] { return Sides(IconImages(Form1->winId())) == EverySide; }, 5000));
    ExpectTheArt(IconImages(Form1->winId()));

    Form4->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form4.Get()));
    const std::map<int, QList<quint32>> dialog = IconImages(Form4->winId());
    EXPECT_EQ(Sides(dialog), EverySide);
    ExpectTheArt(dialog);
}
