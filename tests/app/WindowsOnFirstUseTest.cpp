// The secondary windows are built after the main window's first frame or when
// first used, whichever comes first. Used before they were built, they answer
// exactly as windows built at start: they show the files as read at start,
// take the focus where they always did and answer their Alt letters.

#include "app/QtTranslation.h"
#include "state/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/TextField.h"
#include "store/AddressBook.h"
#include "support/AddressBooks.h"
#include "support/AppFixture.h"
#include "support/SharedStateReset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

class WindowsOnFirstUseTest : public AppTest {
protected:
    // Starts as main does, but acts before the event loop ever ran: no
    // secondary window is built yet.
    void StartWithoutEvents(const std::string &config, const std::string &adressbuch) {
        ResetSharedState();
        std::filesystem::create_directory("spool");
        TestDir::Write("config", config);
        TestDir::Write("adressbuch", adressbuch);
        InstallQtTranslation();
        CreateWindows();
        Form1->show();
    }

    static bool AnyBuilt() {
        return Form2.IsBuilt() || Form3.IsBuilt() || Form4.IsBuilt() || Form5.IsBuilt() || Form6.IsBuilt();
    }
};

TEST_F(WindowsOnFirstUseTest, SettingsOpenedBeforeTheyWereBuiltShowTheConfigReadAtStartWithTheFocusInTheNumber) {
    StartWithoutEvents("0171555\r\nD:\\SMS\r\ngw.log\r\n -- Gruss\r\nJ\r\n", TwoEntries);
    ASSERT_FALSE(AnyBuilt());
    // Changed on disk after the start: the program goes by what it read then.
    TestDir::Write("config", "0999\r\nX\r\ny.log\r\n\r\nN\r\n");
    Form1->MenuItem9->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form5; }));
    EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("0171555"));
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("D:\\SMS"));
    EXPECT_EQ(Form5->Edit3->text(), QStringLiteral("gw.log"));
    EXPECT_EQ(Form5->Edit4->text(), QStringLiteral(" -- Gruss"));
    EXPECT_TRUE(Form5->CheckBox1->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Form5->Edit1);
}

TEST_F(WindowsOnFirstUseTest, SettingsFirstOpenedAfterASendShowTheSpoolPathAsRead) {
    StartWithoutEvents(SendNowConfig, TwoEntries);
    // A job sent at once, before the settings window was built, ends the
    // spool path in memory with a backslash; the window shows the settings
    // as they were read, and saves them so.
    Form1->Edit1->setText(QStringLiteral("Hallo"));
    Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(0, 0));
    Form1->BitBtn3->click();
    Form1->BitBtn1->click();
    ASSERT_EQ(Jobs().size(), 1u);
    ASSERT_FALSE(Form5.IsBuilt());
    Form1->MenuItem9->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form5; }));
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("spool"));
    Form5->BitBtn2->click();
    EXPECT_EQ(TestDir::Read("config"), SendNowConfig);
}

TEST_F(WindowsOnFirstUseTest, AnAddressBookOpenedBeforeItWasBuiltWorksOnTheFileAsReadAtStart) {
    StartWithoutEvents(SendNowConfig, TwoEntries);
    ASSERT_FALSE(AnyBuilt());
    // Another desktop adds an entry after the start.
    TestDir::Write("adressbuch", TwoEntries + "0174777 Clara\r\n");
    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form6; }));
    EXPECT_EQ(Lines(Form6->ListBox1), (std::vector<std::string>{"0172999 Anna Berg", "0173888 Bernd"}));
    // Its save merges with the file as it was read at start, so the other
    // desktop's entry is taken in, not lost and not counted as the dialog's.
    Click(Form6->Button1);
    EXPECT_EQ(Status(), QString::fromUtf8("Adressbuch gespeichert und abgeglichen"));
    EXPECT_EQ(Lines(Form6->ListBox1),
              (std::vector<std::string>{"0172999 Anna Berg", "0173888 Bernd", "0174777 Clara"}));
    EXPECT_EQ(TestDir::Read("adressbuch"), TwoEntries + "0174777 Clara\r\n");
}

TEST_F(WindowsOnFirstUseTest, ALargeBookWrittenOverInPlaceBeforeItWasReadWholeIsShownAsItIsThen) {
    // Larger than the first look takes in: its entries are counted at start
    // and read whole only after the first frame or when needed.
    StartWithoutEvents(SendNowConfig, NumberedBook(5000));
    ASSERT_EQ(Form1->ListBox1->Count(), 5000);
    // Written anew into the same file, as an editor may do, before any event.
    TestDir::Write("adressbuch", "0171 Anna\r\n" + NumberedBook(3000));
    // The last row, brought into sight by End, is one the first look did not
    // take in: the whole book is read to draw it, and the list starts anew.
    AddressList *list = Form1->ListBox1;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->Count() == 3001; }));
    EXPECT_EQ(Lines(list).front(), "0171 Anna");
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Recipient, ShortString("0171102999 Name2999"));
    EXPECT_EQ(Status(), QString::fromUtf8("Empfänger: 0171102999 Name2999"));
    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form6; }));
    EXPECT_EQ(Lines(Form6->ListBox1), Lines(Form1->ListBox1));
}

TEST_F(WindowsOnFirstUseTest, ALargeBookThatGrewAboveTheBoundsBeforeItWasReadWholeIsReportedTooLarge) {
    StartWithoutEvents(SendNowConfig, NumberedBook(5000));
    ASSERT_EQ(Status(), QString());
    TestDir::Write("adressbuch", std::string(MaxAddressBookBytes + 1, 'x'));
    Form1->ListBox1->setFocus();
    QTest::keyClick(Form1->ListBox1, Qt::Key_End);
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->ListBox1->Count() == 0; }));
    EXPECT_EQ(Status(), QString::fromUtf8("Adressbuch zu groß"));
    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form6; }));
    EXPECT_EQ(Form6->ListBox1->Count(), 0);
}

TEST_F(WindowsOnFirstUseTest, TheSendTimeDialogBuiltByTheFirstSendAnswersItsAltLetters) {
    StartWithoutEvents(AskTimeConfig, TwoEntries);
    Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(1, 0));
    Click(Form1->BitBtn3);
    Type(Form1->Edit1, QStringLiteral("Bis gleich"));
    ASSERT_FALSE(AnyBuilt());
    Click(Form1->BitBtn1);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form4; }));
    EXPECT_EQ(Form4->Memo1->toPlainText(), QString::fromUtf8("Bis gleich -- Gruss\nAn: 0173888 Bernd"));
    // A button pressed by its letter clicks a moment later, as it shows the press.
    QTest::keyClick(Form4, 'g', Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form4->isVisible(); }, 1000));
    EXPECT_EQ(Jobs().size(), 1u);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Sendeauftrag erstellt.")));
}

TEST_F(WindowsOnFirstUseTest, AfterTheFirstFrameEveryWindowIsBuiltHiddenAndTheMainWindowKeepsTheKeyboard) {
    StartProgram(SendNowConfig, TwoEntries);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QWidget *const focus = QApplication::focusWidget();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form6.IsBuilt(); }));
    EXPECT_TRUE(Form2.IsBuilt() && Form3.IsBuilt() && Form4.IsBuilt() && Form5.IsBuilt());
    for (QWidget *window : std::initializer_list<QWidget *>{Form2, Form3, Form4, Form5, Form6})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_EQ(QApplication::activeWindow(), Form1);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    // Built after the start, the address book still shows what the start read.
    EXPECT_EQ(Lines(Form6->ListBox1), Lines(Form1->ListBox1));
}

} // namespace
