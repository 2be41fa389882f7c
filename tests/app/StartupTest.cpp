/*
 * Starts the program with given contents for its config and address book and checks what the
 * windows hold before anyone has touched them. StartProgram takes the two files in that order, and
 * std::nullopt leaves the file unwritten. The forms are shared globals, so a test reads them only
 * after StartProgram has run.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWindow>

using StartupTest = AppTest;

TEST_F(StartupTest, InAnEmptyDirectoryTheMainWindowAsksToCheckTheSettings) {
    StartProgram(std::nullopt, std::nullopt);
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost"));
    // The leading blank and the one before the exclamation mark belong to the text; the comparison
    // is exact.
    EXPECT_EQ(Status(), QString::fromUtf8(" Einstellungen prüfen !"));
    EXPECT_EQ(Form1->ListBox1->Count(), 0);
    EXPECT_EQ(Form6->ListBox1->Count(), 0);
    for (TextField *field : {Form5->Edit1, Form5->Edit2, Form5->Edit3, Form5->Edit4})
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(Form5->CheckBox1->isChecked());
    // The whole directory is compared, so a start that wrote an empty config or address book of
    // its own would fail here.
    EXPECT_TRUE(TestDir::Entries() == std::vector<std::string>{"spool"});
}

TEST_F(StartupTest, WithItsFilesEveryWindowShowsWhatTheyHold) {
    // Five config lines fill Edit1 to Edit4 and the check box, where J means checked. The bytes 81
    // and E1 come out as ü and ß on the form. The literal is broken before the e because a hex
    // escape takes in every hex digit that follows it.
    StartProgram("0171555\r\nD:\\SMS\r\ngw.log\r\n -- Gr\x81\xE1" "e\r\nJ\r\n", TwoEntries);
    EXPECT_TRUE(Status().isEmpty());
    const std::vector<std::string> entries = {"0172999 Anna Berg", "0173888 Bernd"};
    EXPECT_EQ(Lines(Form1->ListBox1), entries);
    EXPECT_EQ(Lines(Form6->ListBox1), entries);
    EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("0171555"));
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("D:\\SMS"));
    EXPECT_EQ(Form5->Edit3->text(), QStringLiteral("gw.log"));
    EXPECT_EQ(Form5->Edit4->text(), QString::fromUtf8(" -- Grüße"));
    EXPECT_TRUE(Form5->CheckBox1->isChecked());
}

TEST_F(StartupTest, OnlyTheMainWindowIsShown) {
    StartProgram(SendNowConfig, TwoEntries);
    EXPECT_TRUE(Form1->isVisible());
    // The element type is spelled out because the forms are of different types, from which a bare
    // braced list could not deduce one.
    for (QWidget *window : std::initializer_list<QWidget *>{Form2, Form3, Form4, Form5, Form6})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("Hilfe zum Quirlpost"));
}

TEST_F(StartupTest, SecondaryWindowsBelongToTheMainWindowAndShowTheirIcon) {
    StartProgram(SendNowConfig, TwoEntries);
    for (QWidget *window : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3),
                            static_cast<QWidget *>(Form4), static_cast<QWidget *>(Form5),
                            static_cast<QWidget *>(Form6)}) {
        // Shown first, since windowHandle() stays null until the native window exists.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->isWindow()) << window->objectName().toStdString();
        ASSERT_NE(window->windowHandle(), nullptr);
        // The transient parent tells the window manager which window this one belongs to.
        EXPECT_EQ(window->windowHandle()->transientParent(), Form1->windowHandle())
            << window->objectName().toStdString();
        EXPECT_EQ(window->windowHandle()->modality(), Qt::NonModal);
    }
    for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form4),
                            static_cast<QWidget *>(Form5), static_cast<QWidget *>(Form6)})
        EXPECT_FALSE(window->windowIcon().isNull()) << window->objectName().toStdString();
    // Every size a desktop asks for, so the task bar and 2x screens stay crisp;
    // the large ones come once the main window's first frame has settled.
    const QList<int> everySide{16, 24, 32, 48, 64, 128, 256};
    // Asks the icon anew at every call, so the polling below sees sizes that are added later.
    const auto sides = [] {
        QList<int> found;
        for (const QSize &size : Form1->windowIcon().availableSizes())
            found.append(size.width());
        return found;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return sides() == everySide; }));
    // Repeats the comparison because a failed wait reports just false, while this prints both
    // lists.
    EXPECT_EQ(sides(), everySide);
    // The design gives the About and help windows the platform's default icon.
    EXPECT_TRUE(Form2->windowIcon().isNull());
    EXPECT_TRUE(Form3->windowIcon().isNull());
}
