/*
 * Opens the About window from the main window's menu and checks that it stays a single window,
 * closes by its button and leaves the main window's input as it was. The last test goes through
 * the menu actions to show that none of them brings up the help window.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using AboutWindowTest = AppTest;

TEST_F(AboutWindowTest, OpeningTwiceLeavesOneAboutWindowInFront) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem8->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // Puts the main window in front, so that the second trigger has to raise a window that is
    // already visible.
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Form1->MenuItem8->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    int aboutWindows = 0;
    // Counts by title over all top-level windows, so a second copy built beside Form2 would be
    // found too.
    for (QWidget *window : QApplication::topLevelWidgets())
        aboutWindows += window->isVisible() && window->windowTitle() == QString::fromUtf8("Über Quirlpost");
    EXPECT_EQ(aboutWindows, 1);
    EXPECT_EQ(Form2->Label7->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(Form2->size(), QSize(359, 95));
    EXPECT_FALSE(Form2->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(Form2->windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST_F(AboutWindowTest, ItsButtonClosesItAndLeavesTheMainWindowAlone) {
    StartProgram(SendNowConfig, TwoEntries);
    Type(Form1->Edit1, QStringLiteral("halb"));
    DoubleClickEntry(Form1->ListBox1, 0);
    Click(Form1->BitBtn1);
    Type(Form1->Edit1, QStringLiteral("fertig"));
    Click(Form1->BitBtn3);
    const QString status = Status();
    Form1->MenuItem8->trigger();
    Click(Form2->BitBtn1);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("fertig"));
    // Either both are empty or neither is: the variable and the list must agree.
    EXPECT_EQ(Recipient.empty(), Form1->ListBox2->Count() == 0);
    EXPECT_EQ(Status(), status);
    Form1->MenuItem8->trigger();
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(AboutWindowTest, NoActionShowsTheHelpWindow) {
    StartProgram(SendNowConfig, TwoEntries);
    EXPECT_FALSE(Form1->MenuItem7->isEnabled());
    // Triggering a disabled action does nothing, so Form3 must stay hidden.
    Form1->MenuItem7->trigger();
    // MenuItem10, disabled actions and entries that merely open a submenu are left out.
    for (QAction *action : Form1->findChildren<QAction *>())
        if (action != Form1->MenuItem10 && action->isEnabled() && !action->menu())
            action->trigger();
    EXPECT_FALSE(Form3->isVisible());
}
