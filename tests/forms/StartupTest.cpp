/*
 * Starts the whole program in a test directory and checks what its windows show once start-up is
 * done. The two arguments of StartProgram stand for the config and the address book, and nullopt
 * leaves that file out. Start-up has to fill the global forms from these files, so the tests read
 * the widgets directly.
 */
#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/AddressList.h"
#include "platform/TextField.h"
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QLabel>

using StartupTest = AppTest;

TEST_F(StartupTest, InAnEmptyDirectoryTheMainWindowAsksToCheckTheSettings) {
    StartProgram(std::nullopt, std::nullopt);
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost"));
    EXPECT_EQ(Status(), QString::fromUtf8(" Einstellungen prüfen !"));
    EXPECT_EQ(Form1->ListBox1->Count(), 0);
    EXPECT_EQ(Form6->ListBox1->Count(), 0);
    for (TextField *field : {Form5->Edit1, Form5->Edit2, Form5->Edit3, Form5->Edit4})
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(Form5->CheckBox1->isChecked());
    // After the start the directory holds spool and nothing else, so no config or address book was
    // written.
    EXPECT_TRUE(TestDir::Entries() == std::vector<std::string>{"spool"});
}

TEST_F(StartupTest, WithItsFilesEveryWindowShowsWhatTheyHold) {
    // The bytes are code page 850: 81 is ü and E1 is ß. The literal is split before the e because
    // a hex escape takes every hex digit that follows. The J in the fifth line ticks CheckBox1.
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
    for (QWidget *window : std::initializer_list<QWidget *>{Form2, Form3, Form4, Form5, Form6})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("Hilfe zum Quirlpost"));
}
