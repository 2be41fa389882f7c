// The keys every window answers: Escape closes a secondary window as its
// closing button does, Enter chooses in the lists.

#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QPushButton>
#include <QTest>

using KeyboardTest = AppTest;

TEST_F(KeyboardTest, EscapeInASecondaryWindowDoesWhatItsClosingButtonDoes) {
    StartProgram(AskTimeConfig, TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    const struct {
        const char *name;
        QAction *open; // nullptr: already open
        QWidget *window;
        QWidget *focus;
    } cases[] = {
        {"send-time dialog", nullptr, Form4, Form4->Memo1},
        {"settings", Form1->MenuItem9, Form5, Form5->Edit2},
        {"address book", Form1->MenuItem2, Form6, Form6->Edit2},
        {"About", Form1->MenuItem8, Form2, Form2->BitBtn1},
    };
    for (const auto &c : cases) {
        if (c.open)
            c.open->trigger();
        // A window owned by another one counts as active with it; wait until
        // it is the application's active window itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.window; }))
            << c.name;
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << c.name;
    }
    // As "Zurück": the message box is emptied, no job, the main window keeps all.
    EXPECT_TRUE(Form4->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(KeyboardTest, EnterChoosesInTheMainListAndAddsInTheAddressBook) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->ListBox1->setFocus();
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Recipient, ShortString("0173888 Bernd"));
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0173888 Bernd"});

    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form6));
    Type(Form6->Edit1, QStringLiteral("0174"));
    QTest::keyClick(Form6->Edit1, Qt::Key_Return);
    Type(Form6->Edit2, QStringLiteral("Cara"));
    QTest::keyClick(Form6->Edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Lines(Form6->ListBox1), (std::vector<std::string>{"0172999 Anna Berg", "0173888 Bernd",
                                                                "0174 ", " Cara"}));
    // Enter in the address book's own list changes nothing.
    Form6->ListBox1->setFocus();
    QTest::keyClick(Form6->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Form6->ListBox1->Count(), 4);
    EXPECT_TRUE(Form6->isVisible());
}
