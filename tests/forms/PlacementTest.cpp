/*
 * Checks that the main window's controls keep their distance to its bottom edge when it grows, and
 * that its size is limited.
 */
#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "platform/AddressList.h"
#include "platform/TextField.h"
#include "support/AppFixture.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using PlacementTest = AppTest;

TEST_F(PlacementTest, ControlsSitWhereTheDesignPutsThemAndKeepTheirDistanceToTheBottom) {
    StartProgram(SendNowConfig, TwoEntries);
    ASSERT_EQ(Form1->centralWidget()->size(), QSize(625, 154));
    for (const int grown : {0, 30}) {
        // The growth is added to the current height while h counts from 154, so the two agree only
        // while a single growth follows the 0.
        Form1->resize(Form1->width(), Form1->height() + grown);
        const int h = 154 + grown;
        EXPECT_EQ(Form1->centralWidget()->height(), h);
        EXPECT_EQ(Form1->Edit1->geometry(), QRect(0, h - 126 - 22, 625, 22)) << grown;
        EXPECT_EQ(Form1->Bevel1->geometry(), QRect(0, h - 32 - 97, 625, 97)) << grown;
        EXPECT_EQ(Form1->BitBtn1->geometry(), QRect(512, h - 30, 100, 30)) << grown;
        EXPECT_EQ(Form1->Label2->geometry(), QRect(128, h - 20, 369, 20)) << grown;
        // 97 is the height of Bevel1 and h plays no part, so y stays 13.
        EXPECT_EQ(Form1->ListBox1->geometry(), QRect(16, 97 - 16 - 68, 257, 68)) << grown;
        EXPECT_EQ(Form1->BitBtn3->geometry(), QRect(304, 97 - 16 - 30, 145, 30)) << grown;
    }
}

TEST_F(PlacementTest, TheMainWindowKeepsItsWidthAndGrowsOnlyALittle) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->resize(900, 2000);
    EXPECT_EQ(Form1->width(), 625);
    // 188 is 34 above the design height, so the growth of 30 used above still fits.
    EXPECT_EQ(Form1->centralWidget()->height(), 188);
}
