// What a screen reader finds: a name for every focusable control, both address
// lists as lists of entries, and a status line that says what happened.

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>

using AccessibilityTest = AppTest;

namespace {

// Every focusable control below `node` that a screen reader can reach, with its
// accessible name.
void CollectFocusable(QAccessibleInterface *node, std::multimap<QString, QObject *> &named,
                      std::vector<QObject *> &unnamed) {
    // Walks the tree depth first and sorts what it finds into the two containers, which the caller
    // passes in empty for each window.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        // A child without an interface or without a QObject behind it is skipped together with all
        // below it, since the results are kept as object pointers.
        if (!child || !child->object())
            continue;
        const QAccessible::State state = child->state();
        // A container that takes no focus, and a hidden control, fall through to the recursion
        // below, so that their children are still looked at.
        if (state.focusable && !state.invisible) {
            const QString name = child->text(QAccessible::Name);
            if (name.isEmpty())
                unnamed.push_back(child->object());
            else
                named.emplace(name, child->object());
            // What lies inside a control (a box's editor, a list's rows) is
            // part of it.
            continue;
        }
        CollectFocusable(child, named, unnamed);
    }
}

} // namespace

TEST_F(AccessibilityTest, EveryFocusableControlHasANameOfItsOwnInItsWindow) {
    StartProgram(SendNowConfig, TwoEntries);
    for (QWidget *window : AllWindows()) {
        window->show();
        // A window not yet shown reports its controls as invisible. They would be passed over and
        // the test would hold without having checked anything.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        std::multimap<QString, QObject *> named;
        std::vector<QObject *> unnamed;
        CollectFocusable(QAccessible::queryAccessibleInterface(window), named, unnamed);
        for (QObject *control : unnamed)
            ADD_FAILURE() << window->objectName().toStdString() << ": "
                          << control->objectName().toStdString() << " "
                          << control->metaObject()->className() << " has no name";
        // Walks over every pair, so a name borne by two controls is reported twice, once for each.
        // The map is made anew for each window: the same name in two windows is allowed.
        for (auto it = named.begin(); it != named.end(); ++it)
            EXPECT_EQ(named.count(it->first), 1u)
                << window->objectName().toStdString() << ": " << it->first.toStdString();
    }
    const auto nameOf = [](QObject *control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(Form1->Edit1), QStringLiteral("Nachricht"));
    EXPECT_EQ(nameOf(Form1->ListBox2), QString::fromUtf8("Empfänger"));
    // This box is asked through its inner editor, which the walk above does not reach because it
    // stops at the box. The minute box is asked itself.
    EXPECT_EQ(nameOf(Form4->ComboBox1->lineEdit()), QStringLiteral("Stunde"));
    EXPECT_EQ(nameOf(Form4->ComboBox2), QStringLiteral("Minute"));
    EXPECT_EQ(nameOf(Form6->Edit1), QStringLiteral("Rufnummer"));
    EXPECT_EQ(nameOf(Form2->BitBtn1), QString::fromUtf8("Schließen"));
    EXPECT_EQ(Form2->BitBtn1->toolTip(), QString::fromUtf8("Schließen"));
}

TEST_F(AccessibilityTest, BothAddressListsReadAsListsOfEntries) {
    StartProgram(SendNowConfig, TwoEntries);
    for (AddressList *list : {Form1->ListBox1, Form6->ListBox1}) {
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->role(), QAccessible::List);
        EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Adressbuch"));
        ASSERT_EQ(view->childCount(), 2);
        QAccessibleInterface *second = view->child(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->role(), QAccessible::ListItem);
        EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("0173888 Bernd"));
        // Both directions must agree: child 1 names its index as 1 and the list as its parent. A
        // reader that steps from a row to its list and back depends on this.
        EXPECT_EQ(view->indexOfChild(second), 1);
        EXPECT_EQ(second->parent(), view);
    }
    // A new entry is heard as one more entry.
    Form1->MenuItem2->trigger();
    // The description stays empty, so the entry is the number, the joining blank and nothing more:
    // "0174" becomes "0174 ", which is the name expected below.
    Type(Form6->Edit1, QStringLiteral("0174"));
    Click(Form6->BitBtn1);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(Form6->ListBox1);
    ASSERT_EQ(view->childCount(), 3);
    EXPECT_EQ(view->child(2)->text(QAccessible::Name), QStringLiteral("0174 "));
}

TEST_F(AccessibilityTest, TheStatusLineIsANotificationNamedByWhatItSays) {
    StartProgram(SendNowConfig, TwoEntries);
    // Fetched once and asked again after each action, so its name has to follow the label's text
    // and not keep the one it had at first.
    QAccessibleInterface *status = QAccessible::queryAccessibleInterface(Form1->Label2);
    EXPECT_EQ(status->role(), QAccessible::Notification);
    // Neither a text nor a recipient has been given, so the click sends nothing and leaves a
    // message to read.
    Click(Form1->BitBtn1);
    EXPECT_EQ(status->text(QAccessible::Name), QString::fromUtf8("SMS Text oder Adressat fehlt."));
    Form1->MenuItem5->trigger();
    EXPECT_EQ(status->text(QAccessible::Name), QString::fromUtf8("Eingaben gelöscht"));
}

TEST_F(AccessibilityTest, SecondaryWindowsAreDialogsNamedByTheirCaption) {
    StartProgram(SendNowConfig, TwoEntries);
    for (QWidget *window : AllWindows()) {
        if (window == Form1)
            continue;
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(window);
        // The role is what makes a reader announce the window as a dialog, and the name must equal
        // the title the user sees.
        EXPECT_EQ(dialog->role(), QAccessible::Dialog) << window->objectName().toStdString();
        EXPECT_EQ(dialog->text(QAccessible::Name), window->windowTitle()) << window->objectName().toStdString();
    }
    // A bevel around fields is no window of its own to a screen reader.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form5->Bevel1)->role(), QAccessible::Grouping);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1->Bevel1)->role(), QAccessible::Grouping);
    // The About window's texts, which take no focus, are its description.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form2)->text(QAccessible::Description),
              QStringLiteral("Version 1.0 Autor: Max Muster Kontakt: max@example.org / 2:240/99 "
                             "Quirlpost ist Freeware."));
}

TEST_F(AccessibilityTest, TheRecipientListIsReadWithTheChosenRecipient) {
    StartProgram(SendNowConfig, TwoEntries);
    // The same interface is read before and after the choice. Its name grows from "Empfänger" to
    // "Empfänger: 0172999 Anna Berg" once entry 0 is double-clicked.
    QAccessibleInterface *recipient = QAccessible::queryAccessibleInterface(Form1->ListBox2);
    EXPECT_EQ(recipient->text(QAccessible::Name), QString::fromUtf8("Empfänger"));
    DoubleClickEntry(Form1->ListBox1, 0);
    EXPECT_EQ(recipient->text(QAccessible::Name), QString::fromUtf8("Empfänger: 0172999 Anna Berg"));
    // No label may be tied to the list as well, since its own name already carries the word.
    EXPECT_TRUE(recipient->relations(QAccessible::Label).isEmpty());
}

namespace {

// What a screen reader reads of a field: its text run by run, each run as the
// text interface reports it, joined where the runs touch.
QString ReadRunByRun(QAccessibleTextInterface *text) {
    QString read;
    int end = 0;
    // Goes on at the end of the run just read, but by at least one character, so a run reported as
    // empty cannot keep the loop in place. "0171555" as a single run gives end 7 and the loop ends
    // after one pass.
    for (int offset = 0; offset < text->characterCount(); offset = std::max(end, offset + 1)) {
        int start = 0;
        text->attributes(offset, &start, &end);
        // A run may begin before the offset asked for; taking the larger of the two keeps
        // characters already read from being read twice.
        read += text->text(std::max(start, offset), end);
    }
    return read;
}

} // namespace

TEST_F(AccessibilityTest, EveryTextFieldIsReadWholeWithItsCursorAndSelection) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    // Form1->Edit1 goes in first and is left out of the search below, so it is not checked twice.
    std::vector<TextField *> fields = {Form1->Edit1};
    for (QWidget *window : AllWindows())
        for (TextField *field : window->findChildren<TextField *>())
            if (field != Form1->Edit1)
                fields.push_back(field);
    // A lower bound, so that a search which finds no fields cannot let the loop below pass
    // unnoticed.
    ASSERT_GE(fields.size(), 8u);
    for (TextField *field : fields) {
        field->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(field->window()));
        // The checks below need text in the field: the selection reaches to offset 4 and the third
        // character must be there to be drawn.
        if (field->text().isEmpty())
            field->setText(QStringLiteral("0171555"));
        const std::string name = field->objectName().toStdString() + " in " + field->window()->objectName().toStdString();
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(field);
        QAccessibleTextInterface *text = view->textInterface();
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(view->role(), QAccessible::EditableText) << name;
        // Gaps or overlaps between the reported runs would show up here as missing or doubled
        // characters.
        EXPECT_EQ(ReadRunByRun(text), field->text()) << name;
        EXPECT_EQ(view->text(QAccessible::Value), field->text()) << name;

        field->setSelection(1, 3);
        int start = -1, end = -1;
        ASSERT_EQ(text->selectionCount(), 1) << name;
        text->selection(0, &start, &end);
        // setSelection takes a start and a length, while the text interface answers with a start
        // and the offset after the last character: 1 and 3 become 1 and 4.
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 4)) << name;
        EXPECT_EQ(text->cursorPosition(), field->cursorPosition()) << name;

        // Where the third character is drawn leads back to it.
        const QRect third = text->characterRect(2);
        ASSERT_FALSE(third.isNull()) << name;
        // characterRect answers in screen coordinates, so the field's own rectangle is moved there
        // before the two are compared.
        EXPECT_TRUE(QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).contains(third.center())) << name;
        // The point lies a quarter of the width left of the centre, inside the character's left
        // half. From the centre itself, a lookup that rounds to the nearest gap between characters
        // could answer 2 or 3.
        EXPECT_EQ(text->offsetAtPoint(third.center() - QPoint(third.width() / 4, 0)), 2) << name;
        // A screen reader cannot write into a field past its filter.
        EXPECT_EQ(view->editableTextInterface(), nullptr) << name;
    }
}

TEST_F(AccessibilityTest, TheSendTimeDialogsMemoIsReadLineByLineButCannotBeRewritten) {
    StartProgram(AskTimeConfig, TwoEntries);
    // Recipient and text are both set before the send button is clicked; without them the program
    // reports what is missing instead of opening the dialog.
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Treffen um 9"));
    Click(Form1->BitBtn1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form4));
    const QString shown = Form4->Memo1->toPlainText();
    // With an empty memo the comparisons below would hold without proving anything.
    ASSERT_FALSE(shown.isEmpty());

    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(Form4->Memo1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Nachricht"));
    // Both states are checked because a reader may go by either one to decide whether to offer
    // editing.
    EXPECT_TRUE(view->state().readOnly);
    EXPECT_FALSE(view->state().editable);
    QAccessibleTextInterface *text = view->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), shown);
    int start = -1, end = -1;
    // The line may come with its line end, which trimmed() takes off. The other side is the part
    // before the first line feed, here the message without the recipient's line.
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
              shown.section(QLatin1Char('\n'), 0, 0));
    // Nothing but the program writes what the dialog confirms.
    EXPECT_EQ(view->editableTextInterface(), nullptr);
    // Reading through the interface must leave the memo as it was.
    EXPECT_EQ(Form4->Memo1->toPlainText(), shown);
}
