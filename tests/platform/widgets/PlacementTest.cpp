// Design coordinates count from the parent's bottom-left corner, y upward; a
// placed control keeps its distance to the bottom edge when the parent grows
// or shrinks, nested parents included.

#include "platform/widgets/Placement.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PlacementTest, BottomLeftCoordinatesLandFromTheTopAndFollowTheBottomEdge) {
    QWidget window;
    window.resize(300, 200);
    auto *frame = new QWidget(&window);
    frame->resize(300, 120);
    Place(frame, 0, 40, 300, 120);
    auto *button = new QWidget(&window);
    Place(button, 10, 0, 80, 30);
    auto *inner = new QWidget(frame);
    Place(inner, 16, 16, 100, 20);

    // A hidden window hears of its size changes only when shown.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->geometry(), QRect(10, 170, 80, 30));
    EXPECT_EQ(frame->geometry(), QRect(0, 40, 300, 120));
    EXPECT_EQ(inner->geometry(), QRect(16, 84, 100, 20));

    for (const int height : {260, 150}) {
        window.resize(300, height);
        EXPECT_EQ(button->geometry(), QRect(10, height - 30, 80, 30)) << height;
        EXPECT_EQ(frame->geometry(), QRect(0, height - 40 - 120, 300, 120)) << height;
        // The frame itself keeps its size, so what sits in it stays put.
        EXPECT_EQ(inner->geometry(), QRect(16, 84, 100, 20)) << height;
    }

    frame->resize(300, 150);
    EXPECT_EQ(inner->geometry(), QRect(16, 114, 100, 20));
}
