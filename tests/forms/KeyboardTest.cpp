// The keys every window answers: Escape closes a secondary window as its
// closing button does, Enter chooses in the lists and presses a focused
// button, Tab follows the visual order, every button and field has its own
// Alt letter.

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

using KeyboardTest = AppTest;

TEST_F(KeyboardTest, EscapeInASecondaryWindowDoesWhatItsClosingButtonDoes) {
    // With this configuration "Senden" opens the send-time dialog instead of writing a job at
    // once, which is how the first case comes to be open already.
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
        // The windows are opened through their menu entries, one after the other, each after
        // Escape has closed the one before.
        if (c.open)
            c.open->trigger();
        // A window owned by another one counts as active with it; wait until
        // it is the application's active window itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.window; }))
            << c.name;
        // The key goes to a child control, not to the window: a multi-line box, a line edit and a
        // button must all let Escape through to close their window.
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << c.name;
    }
    // As "Zurück": the message box is emptied, no job, the main window keeps all.
    EXPECT_TRUE(Form4->Memo1->toPlainText().isEmpty());
    // The job was only prepared when the dialog opened. Leaving it by Escape must write nothing
    // and keep the typed message for another try.
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(KeyboardTest, EnterChoosesInTheMainListAndAddsInTheAddressBook) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->ListBox1->setFocus();
    // Focus given by code selects no entry, so the first Down lands on the first entry and the
    // second on "Bernd". After Tab, one Down is enough, as a later test shows.
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Return);
    // Return has to do both parts of choosing: set the shared recipient and show the entry in the
    // second list.
    EXPECT_EQ(Recipient, ShortString("0173888 Bernd"));
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0173888 Bernd"});

    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form6));
    // Each Enter adds an entry from what both fields hold at that moment, joined by a blank. The
    // number alone gives "0174 "; the fields are then empty again, so the name alone gives "
    // Cara".
    Type(Form6->Edit1, QStringLiteral("0174"));
    QTest::keyClick(Form6->Edit1, Qt::Key_Return);
    Type(Form6->Edit2, QStringLiteral("Cara"));
    // The keypad's Enter is a different key code from Return, so both are tried.
    QTest::keyClick(Form6->Edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Lines(Form6->ListBox1), (std::vector<std::string>{"0172999 Anna Berg", "0173888 Bernd",
                                                                "0174 ", " Cara"}));
    // Enter in the address book's own list changes nothing.
    Form6->ListBox1->setFocus();
    QTest::keyClick(Form6->ListBox1, Qt::Key_Return);
    // Two entries from the start and two just added; a fifth would mean that Return in the list
    // had added one as well.
    EXPECT_EQ(Form6->ListBox1->Count(), 4);
    EXPECT_TRUE(Form6->isVisible());
}

namespace {

// Object name of the control that has the focus, as the user sees it. With no focus it returns a
// marker instead of failing, so the comparison shows where the focus was lost.
std::string FocusName() {
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return "<none>";
    // The hour and minute boxes take the focus in their line edits.
    if (auto *box = qobject_cast<QComboBox *>(focus->parentWidget()))
        return box->objectName().toStdString();
    return focus->objectName().toStdString();
}

// The letter that Alt takes to a caption ("S~chließen" shows as "S&chließen").
char LetterOf(const QString &caption) {
    // Takes the character after the first marker in lower case, so "S&chließen" gives 'c'. A
    // caption without a marker, or with one at its very end, gives the null character.
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower().toLatin1() : '\0';
}

std::string LettersOf(const QList<QAction *> &actions) {
    std::string letters;
    // Keeps the order of the menu. An entry without a letter adds a null character, which makes
    // the string longer and so fails the comparison.
    for (const QAction *action : actions)
        letters += LetterOf(action->text());
    return letters;
}

} // namespace

TEST_F(KeyboardTest, TabFollowsTheVisualOrderInEveryWindow) {
    StartProgram(AskTimeConfig, TwoEntries);
    // Each order ends with the control it began with, so the test also proves that Tab wraps
    // around and that no further control sits in between.
    const struct {
        QWidget *window;
        QWidget *first;
        std::vector<std::string> order;
    } windows[] = {
        {Form1, Form1->Edit1, {"Edit1", "ListBox1", "ListBox2", "BitBtn3", "BitBtn2", "BitBtn1", "Edit1"}},
        {Form4, Form4->Memo1,
         {"Memo1", "RadioButton1", "ComboBox1", "ComboBox2", "BitBtn1", "BitBtn2", "Memo1"}},
        {Form5, Form5->Edit1, {"Edit1", "Edit2", "Edit3", "Edit4", "CheckBox1", "BitBtn1", "BitBtn2", "Edit1"}},
        {Form6, Form6->Edit1,
         {"Edit1", "Edit2", "ListBox1", "BitBtn1", "BitBtn2", "Button1", "Button2", "Edit1"}},
    };
    for (const auto &w : windows) {
        const std::string name = w.window->objectName().toStdString();
        // Key presses follow the application's focus, which is only in the wanted window once that
        // window is active.
        ASSERT_TRUE(Activate(w.window)) << name;
        w.first->setFocus(Qt::TabFocusReason);
        std::vector<std::string> seen{FocusName()};
        // The starting control is already recorded, so a list of seven names takes six presses of
        // Tab.
        for (std::size_t i = 1; i < w.order.size(); ++i) {
            // Each press goes to the control that has the focus now, not to the first one, so the
            // walk moves on as it does for a user.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.push_back(FocusName());
        }
        EXPECT_EQ(seen, w.order) << name;
    }
}

TEST_F(KeyboardTest, ReturnAndEnterPressTheFocusedButton) {
    // Both steps are functions because the program is started anew for every case: they must look
    // up the windows after that start, not when the table is built. `prepare` leads to the button
    // and returns it, `pressed` checks an effect that only the button's action has.
    const struct {
        const char *name;
        std::function<QAbstractButton *()> prepare;
        Qt::Key key;
        std::function<bool()> pressed;
    } cases[] = {
        {"Nr. zuweisen",
         [] {
             // The button assigns the selected entry, so one must be selected first; the second
             // list then holds exactly one.
             SelectEntry(Form1->ListBox1, 1);
             return Form1->BitBtn3;
         },
         Qt::Key_Return, [] { return Form1->ListBox2->Count() == 1; }},
        {"Sichern und Schließen",
         [] {
             // The case starts without a "config" file, so its existence afterwards shows that the
             // settings were saved and not merely closed.
             Form1->MenuItem9->trigger();
             return Form5->BitBtn2;
         },
         Qt::Key_Enter, [] { return !Form5->isVisible() && TestDir::Exists("config"); }},
        {"Hinzufügen",
         [] {
             Form1->MenuItem2->trigger();
             return Form6->BitBtn1;
         },
         Qt::Key_Return, [] { return Form6->ListBox1->Count() == 3; }},
        {"Go!",
         [] {
             // The dialog opens only for a message with a recipient, so both are entered first.
             // The one job in the spool must then come from the dialog's button.
             DoubleClickEntry(Form1->ListBox1, 0);
             Type(Form1->Edit1, QStringLiteral("Hallo"));
             Click(Form1->BitBtn1);
             return Form4->BitBtn2;
         },
         Qt::Key_Enter, [] { return Jobs().size() == 1; }},
        {"About window door",
         [] {
             Form1->MenuItem8->trigger();
             return Form2->BitBtn1;
         },
         Qt::Key_Return, [] { return !Form2->isVisible(); }},
    };
    for (const auto &c : cases) {
        StartProgram(AskTimeConfig, TwoEntries);
        QAbstractButton *button = c.prepare();
        ASSERT_TRUE(Activate(button->window())) << c.name;
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, c.key);
        EXPECT_TRUE(c.pressed()) << c.name;
        // Ends this run of the program by hand so that the next case can start its own. The
        // fixture calls it once more after the last case, so it must bear being called twice.
        TearDown();
        // Files left behind would falsify later cases: the job count expects exactly one, and the
        // settings case looks for a "config" that it wrote itself.
        std::filesystem::remove_all("spool");
        std::filesystem::remove("config");
    }
}

TEST_F(KeyboardTest, EveryButtonAndFieldLabelHasAnAltLetterOfItsOwnInItsWindow) {
    StartProgram(AskTimeConfig, TwoEntries);
    // The letters are listed in alphabetical order, because the set below returns them sorted.
    const std::map<QWidget *, std::string> expected = {
        {Form1, "nsxz"}, {Form4, "1gsuz"}, {Form5, "acilpsu"}, {Form6, "bchlrs"}};
    for (const auto &[window, letters] : expected) {
        const std::string name = window->objectName().toStdString();
        // A multiset keeps duplicates: if two controls in the main window shared 'n', the result
        // would be "nnsxz" and the comparison would fail.
        std::multiset<char> found;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            // Buttons of owned windows and hidden buttons are left out. Visibility is asked
            // relative to the window, so this also works for windows that are not open.
            if (button->window() != window || !button->isVisibleTo(window))
                continue;
            const char letter = LetterOf(button->text());
            EXPECT_NE(letter, '\0') << name << ": " << button->objectName().toStdString();
            found.insert(letter);
        }
        // Only a label with a buddy leads to a field; other labels need no letter and are not
        // counted.
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->window() == window && label->buddy())
                found.insert(LetterOf(label->text()));
        EXPECT_EQ(std::string(found.begin(), found.end()), letters) << name;
    }
    // The menu bar and each menu.
    EXPECT_EQ(LettersOf(Form1->menuBar()->actions()), "mah");
    EXPECT_EQ(LettersOf(Form1->MenuItem1->actions()), "aex");
    EXPECT_EQ(LettersOf(Form1->MenuItem3->actions()), "sl");
    EXPECT_EQ(LettersOf(Form1->MenuItem6->actions()), "hb");
}

TEST_F(KeyboardTest, AltLettersLeadToTheirFieldsAndPressTheirButtons) {
    StartProgram(AskTimeConfig, TwoEntries);
    // The cases share one run of the program and build on each other's state, so their order
    // matters. Letters of fields are checked by the focus, letters of buttons by their effect: 'h'
    // adds a third entry to the two of the address book.
    const struct {
        QWidget *window;
        char letter;
        std::function<bool()> done;
    } cases[] = {
        {Form5, 'p', [] { return Form5->Edit2->hasFocus(); }},
        {Form5, 's', [] { return Form5->Edit4->hasFocus(); }},
        {Form5, 'i', [] { return Form5->CheckBox1->hasFocus(); }},
        {Form6, 'b', [] { return Form6->Edit2->hasFocus(); }},
        {Form6, 'h', [] { return Form6->ListBox1->Count() == 3; }},
        {Form1, 'n', [] { return Form1->ListBox2->hasFocus(); }},
        {Form1, 'z', [] { return Form1->ListBox2->Count() == 1; }},
    };
    // The last case assigns the selected entry with Alt+Z, which needs a selection in the main
    // list.
    SelectEntry(Form1->ListBox1, 0);
    for (const auto &c : cases) {
        ASSERT_TRUE(Activate(c.window));
        // The key is sent to the window, not to the control, so only the letter can lead to the
        // right place.
        QTest::keyClick(c.window, c.letter, Qt::AltModifier);
        // A button's letter clicks it a moment later, as it shows the press.
        EXPECT_TRUE(QTest::qWaitFor(c.done, 1000)) << c.window->objectName().toStdString() << " Alt+" << c.letter;
    }
}

TEST_F(KeyboardTest, TheSettingsOpenWithTheFocusInTheSenderNumber) {
    StartProgram(AskTimeConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form5; }));
    EXPECT_EQ(FocusName(), "Edit1");
    // The digit must arrive behind the number already there. The blank leaves no trace in the
    // field, and it would have toggled the check box if the focus had been there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9 "));
    EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("01715559"));
    EXPECT_FALSE(Form5->CheckBox1->isChecked());
}

TEST_F(KeyboardTest, TabIntoTheListSelectsTheCurrentEntrySoReturnChoosesIt) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->Edit1->setFocus();
    QTest::keyClick(Form1->Edit1, Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "ListBox1");
    // No arrow key was pressed: arriving by Tab alone selects the entry, so Return has something
    // to choose.
    EXPECT_EQ(Form1->ListBox1->SelectedIndex(), 0);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0172999 Anna Berg"});
    // Down goes to the second entry, not past it.
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    EXPECT_EQ(Form1->ListBox1->SelectedIndex(), 1);
}

TEST_F(KeyboardTest, AfterAJobTheFocusWaitsInTheEmptyMessageField) {
    // A job is written either directly by the main window or through the send-time dialog, and
    // both ways must end with the focus in the same field.
    for (const std::string &config : {SendNowConfig, AskTimeConfig}) {
        StartProgram(config, TwoEntries);
        DoubleClickEntry(Form1->ListBox1, 0);
        Type(Form1->Edit1, QStringLiteral("Hallo"));
        Form1->BitBtn1->setFocus();
        QTest::keyClick(Form1->BitBtn1, Qt::Key_Return);
        // Here the first Return only opens the dialog; the job is written when its second button
        // is pressed.
        if (config == AskTimeConfig) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form4));
            Form4->BitBtn2->setFocus();
            QTest::keyClick(Form4->BitBtn2, Qt::Key_Return);
        }
        ASSERT_EQ(Jobs().size(), 1u);
        // After the dialog closes, the main window has to become active again before the focus can
        // be read.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        EXPECT_EQ(FocusName(), "Edit1");
        EXPECT_TRUE(Form1->Edit1->text().isEmpty());
        TearDown();
        // Without this the second round would find two jobs where it expects one.
        std::filesystem::remove_all("spool");
    }
}
