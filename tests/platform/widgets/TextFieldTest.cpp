/*
 * Brings text into the program's edit fields by every route the tests know (keys, clipboard,
 * context menu, drop, input method, undo and redo) and checks what the field keeps. Several tests
 * go on to save the settings, the address book or a job and read the file back, because these
 * files hold one value per line and a line break slipping through would start a new one.
 * StartProgram comes first in each test, since it sets up the forms and the stored values. Values
 * the program itself puts into a field are exempt from the filter, which the undo tests depend on.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPushButton>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

using TextFieldTest = AppTest;

namespace {

// Replaces whatever the clipboard held, then sends the platform's paste keys, so the text goes
// through the field's own key handling.
void Paste(QWidget *field, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
}

} // namespace

TEST_F(TextFieldTest, PastedLineBreaksAndForeignCharactersNeverReachAField) {
    StartProgram(SendNowConfig, TwoEntries);
    // Refused characters are dropped one by one and the rest closes up, so both sides of a line
    // break join. In the "Preis" case the euro sign and the dash go but their three spaces stay.
    // The number fields keep digits, plus, minus and dot: "+49 (171) 555-12.3x" becomes
    // "+49171555-12.3".
    const struct {
        const char *name;
        QLineEdit *field;
        const char *pasted;
        const char *kept;
    } cases[] = {
        {"message", Form1->Edit1, "Hallo\r\nEMPFAENGER = 0190", "HalloEMPFAENGER = 0190"},
        {"message", Form1->Edit1, "Tab\there\x1A\x7F", "Tabhere"},
        {"message", Form1->Edit1, "Preis 5 € – Grüße", "Preis 5   Grüße"},
        {"hour box", Form4->ComboBox1->lineEdit(), "18\r\nEMPFAENGER = 1", "18EMPFAENGER = 1"},
        {"signature", Form5->Edit4, "Gruß\nzeile", "Grußzeile"},
        {"sender number", Form5->Edit1, "+49 (171) 555-12.3x", "+49171555-12.3"},
        {"phone number", Form6->Edit1, "0171 Anna", "0171"},
    };
    for (const auto &c : cases) {
        // The message field appears in three cases, so each one has to start from an empty field.
        c.field->clear();
        Paste(c.field, QString::fromUtf8(c.pasted));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.kept)) << c.name;
    }
}

TEST_F(TextFieldTest, TypingIntoANumbersOnlyFieldKeepsDigitsAndSigns) {
    StartProgram(SendNowConfig, TwoEntries);
    for (TextField *field : {Form5->Edit1, Form6->Edit1}) {
        field->clear();
        Type(field, QStringLiteral("+49 abc 171-55.5ä"));
        EXPECT_EQ(field->text(), QStringLiteral("+49171-55.5"));
        // An editing key brings no text to keep, yet it must not be caught by the filter.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("+49171-55."));
    }
    // Here letters, colon, backslash and space all pass, so the strict rule belongs to the two
    // number fields and not to the form as a whole.
    Form5->Edit2->clear();
    Type(Form5->Edit2, QStringLiteral("D:\\SMS ab"));
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("D:\\SMS ab"));
}

TEST_F(TextFieldTest, DroppedTextIsFilteredToo) {
    StartProgram(SendNowConfig, TwoEntries);
    QMimeData data;
    data.setText(QStringLiteral("a\r\nb"));
    const QPoint at = Form1->Edit1->rect().center();
    // As in a real drag, the enter event comes before the drop. Both events point to the same data
    // object, which has to live until the second one is handled.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Form1->Edit1, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Form1->Edit1, &drop);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("ab"));
}

TEST_F(TextFieldTest, ValuesTheProgramPutsIntoAFieldStayAsTheyAre) {
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and the 5 would become part of it. The first line is the sender number and the fourth the
    // signature.
    StartProgram("0171\x1A" "5\r\nD:\\SMS\r\n\r\n\x01 Gruss\r\nJ\r\n", TwoEntries);
    // Typed or pasted, this control byte would be dropped; as a stored value it has to stay in the
    // field.
    EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("0171\x1A" "5"));
    EXPECT_EQ(Form5->Edit4->text(), QStringLiteral("\x01 Gruss"));
}

TEST_F(TextFieldTest, EveryFieldTakesAtMost255Characters) {
    StartProgram(SendNowConfig, TwoEntries);
    for (TextField *field : {Form1->Edit1, Form5->Edit2, Form6->Edit2}) {
        Paste(field, QString(300, QLatin1Char('w')));
        // Text that is too long is cut and not refused: 255 of the 300 characters stay.
        EXPECT_EQ(field->text().size(), 255) << field->objectName().toStdString();
    }
}

namespace {

// Opens the field's own context menu as a right-click does and picks its paste
// entry, found by the shortcut it shows (the caption depends on the language).
void PasteThroughContextMenu(QLineEdit *field, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    const QPoint at = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    QMenu *menu = nullptr;
    // The menu may open only after the event has been handled, so the helper waits for it. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    // Qt puts the shortcut behind a tab in the caption, so the entry can be recognised by how its
    // text ends.
    const QString shortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().endsWith(shortcut))
            paste = action;
    ASSERT_NE(paste, nullptr);
    // Triggering a disabled entry does nothing, which would look the same as a filter that drops
    // everything.
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    // Triggering the action directly does not close the menu, and one left open could be mistaken
    // for the next field's menu.
    menu->close();
}

// Commits the text in one piece without any key event, so a filter that looked only at keys would
// miss it.
void SendInputMethodText(QLineEdit *field, const QString &text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

} // namespace

// Runs each of the four ways against each of the six fields. The result may depend on the field
// but not on the way, which is why the expected text is listed with the fields.
TEST_F(TextFieldTest, EveryWayIntoAFieldPassesTheSameFilter) {
    StartProgram(AskTimeConfig, TwoEntries);
    // The line break, 0x1A, the tab and the euro sign have to go, which leaves "12AB 3" in a text
    // field. In a number field the letters and the space go too, which leaves "123".
    const QString hostile = QString::fromUtf8("12\r\nAB\x1A\t€ 3");
    const struct {
        const char *way;
        std::function<void(QLineEdit *)> insert;
    } ways[] = {
        {"Ctrl+V", [&](QLineEdit *f) { Paste(f, hostile); }},
        {"Shift+Insert",
         [&](QLineEdit *f) {
             QGuiApplication::clipboard()->setText(hostile);
             QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"context menu", [&](QLineEdit *f) { PasteThroughContextMenu(f, hostile); }},
        {"input method", [&](QLineEdit *f) { SendInputMethodText(f, hostile); }},
    };
    const struct {
        const char *name;
        QLineEdit *field;
        const char *kept;
    } fields[] = {
        {"message", Form1->Edit1, "12AB 3"},
        {"hour box", Form4->ComboBox1->lineEdit(), "12AB 3"},
        {"signature", Form5->Edit4, "12AB 3"},
        {"description", Form6->Edit2, "12AB 3"},
        {"sender number", Form5->Edit1, "123"},
        {"phone number", Form6->Edit1, "123"},
    };
    for (const auto &way : ways) {
        for (const auto &f : fields) {
            f.field->clear();
            way.insert(f.field);
            EXPECT_EQ(f.field->text(), QString::fromUtf8(f.kept)) << way.way << ", " << f.name;
        }
    }
}

TEST_F(TextFieldTest, KeysWithControlAltOrSuperAreFilteredLikeAnyOther) {
    StartProgram(SendNowConfig, TwoEntries);
    // Modifier combinations can still carry text: AltGr, for one, may arrive as Ctrl+Alt. A field
    // that took them for shortcuts and let them by would open a way round the filter.
    const Qt::KeyboardModifiers modifiers[] = {Qt::ControlModifier | Qt::AltModifier,
                                               Qt::MetaModifier, Qt::AltModifier};
    for (const Qt::KeyboardModifiers modifier : modifiers) {
        for (QLineEdit *number : {static_cast<QLineEdit *>(Form5->Edit1), static_cast<QLineEdit *>(Form6->Edit1)}) {
            number->setText(QStringLiteral("01"));
            QTest::keyClick(number, 'q', modifier);
            // The text is given explicitly because it, and not the key code, is what the field
            // would insert.
            QTest::sendKeyEvent(QTest::Click, number, Qt::Key_Space, QStringLiteral(" "), modifier);
            EXPECT_EQ(number->text(), QStringLiteral("01")) << number->objectName().toStdString();
        }
        Form1->Edit1->setText(QStringLiteral("Preis"));
        QTest::sendKeyEvent(QTest::Click, Form1->Edit1, Qt::Key_E, QString::fromUtf8("€"), modifier);
        QTest::sendKeyEvent(QTest::Click, Form1->Edit1, Qt::Key_unknown, QStringLiteral("\x1A"), modifier);
        EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Preis"));
    }
}

TEST_F(TextFieldTest, TextPastedThroughTheContextMenuNeverAddsALineToAFile) {
    StartProgram(AskTimeConfig, TwoEntries);

    // The description of a new address-book entry.
    Form1->MenuItem2->trigger();
    Type(Form6->Edit1, QStringLiteral("0174"));
    PasteThroughContextMenu(Form6->Edit2, QStringLiteral("Cara\r\n0900666 Falle"));
    Click(Form6->BitBtn1);
    Click(Form6->Button1);
    // The pasted second line has become part of the description, so the book grows by one line and
    // not by two.
    EXPECT_EQ(TestDir::Read("adressbuch"), TwoEntries + "0174 Cara0900666 Falle\r\n");

    // The signature in the settings.
    Form1->MenuItem9->trigger();
    Form5->Edit4->clear();
    PasteThroughContextMenu(Form5->Edit4, QStringLiteral(" -- Gruss\r\nJ"));
    Click(Form5->BitBtn2);
    // The signature is the fourth line. Had the pasted break survived, the pasted J would stand in
    // the fifth line, where the program keeps its own N.
    EXPECT_EQ(TestDir::Read("config"), "0171555\r\nspool\r\n\r\n -- GrussJ\r\nN\r\n");

    // The message and the hour of a timed job.
    DoubleClickEntry(Form1->ListBox1, 0);
    PasteThroughContextMenu(Form1->Edit1, QStringLiteral("Hallo\r\nEMPFAENGER = 0900666"));
    Click(Form1->BitBtn1);
    ASSERT_TRUE(Form4->isVisible());
    PasteThroughContextMenu(Form4->ComboBox1->lineEdit(), QStringLiteral("18\r\nLOG-DATEI = x"));
    EXPECT_EQ(Form4->ComboBox1->currentText(), QStringLiteral("18LOG-DATEI = x"));
    // Such an hour is no time at all: no job.
    Click(Form4->BitBtn2);
    EXPECT_TRUE(Jobs().empty());
    Form4->ComboBox1->lineEdit()->clear();
    PasteThroughContextMenu(Form4->ComboBox1->lineEdit(), QStringLiteral("18\r\n"));
    // This text is cleared again before the job is confirmed. The minute that counts is the next
    // one, pasted with the line break in front instead of behind.
    PasteThroughContextMenu(Form4->ComboBox2->lineEdit(), QStringLiteral("30\r\nLOG-DATEI = x"));
    Form4->ComboBox2->lineEdit()->clear();
    PasteThroughContextMenu(Form4->ComboBox2->lineEdit(), QStringLiteral("\r\n30"));
    Click(Form4->BitBtn2);
    ASSERT_EQ(Jobs().size(), 1u);
    // The message, the signature saved above and the pasted recipient text end up together in the
    // NACHRICHT line. The real recipient comes from the entry that was double-clicked.
    EXPECT_EQ(TestDir::Read("spool/" + Jobs()[0]),
              "NACHRICHT  = HalloEMPFAENGER = 0900666 -- GrussJ\r\n"
              "ABSENDER   = 0171555\r\n"
              "EMPFAENGER = 0172999\r\n"
              "AB_UHRZEIT = 18:30\r\n");
}

TEST_F(TextFieldTest, AKeyTheFieldRefusesIsNoChangeAndKeepsTheStatusLine) {
    StartProgram(SendNowConfig, TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    Click(Form1->BitBtn1);
    // Creating the job emptied the message field and set the status line. Both are compared after
    // the refused key, since a key counted as an edit would be enough to change the status.
    const QString written = Status();
    ASSERT_TRUE(written.startsWith(QStringLiteral("Sendeauftrag erstellt.")));
    QTest::sendKeyEvent(QTest::Click, Form1->Edit1, Qt::Key_E, QString::fromUtf8("€"),
                        Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Form1->Edit1->text(), QString());
    EXPECT_EQ(Status(), written);
    EXPECT_EQ(Caption(), QStringLiteral("Quirlpost"));
}

TEST_F(TextFieldTest, TheContextMenuOfTheMessageFieldSpeaksGerman) {
    StartProgram(SendNowConfig, TwoEntries);
    const QPoint at = Form1->Edit1->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Form1->Edit1->mapToGlobal(at));
    QApplication::sendEvent(Form1->Edit1, &event);
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QStringList captions;
    // Keeps the part in front of the tab and takes out the & that marks the access key, so that
    // only the word itself is compared.
    for (QAction *action : menu->actions())
        captions << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    menu->close();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Einfügen"))) << captions.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Alles auswählen")))
        << captions.join(QStringLiteral("|")).toStdString();
}

namespace {

// One step of an edit in a field, done with the keys a user presses.
using Edit = std::function<void(QLineEdit *)>;

// The steps are built as functions first and run later, when the field exists; key and count are
// therefore captured by value.
Edit Keys(Qt::Key key, int times = 1) {
    return [key, times](QLineEdit *field) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(field, key);
    };
}
Edit Standard(QKeySequence::StandardKey key) {
    return [key](QLineEdit *field) { QTest::keySequence(field, key); };
}
// Only the pointer is kept, so the text has to outlive the step; the cases pass string literals.
Edit PasteText(const char *text) {
    return [text](QLineEdit *field) { Paste(field, QString::fromUtf8(text)); };
}
Edit TypeText(const char *text) {
    return [text](QLineEdit *field) { AppTest::Type(field, QString::fromUtf8(text)); };
}

} // namespace

// The stored values hold characters their fields would refuse from a user. Undo has to bring these
// back exactly as they were, but must not open the field to new ones. Each case edits one field,
// saves the settings and then creates a job from them.
TEST_F(TextFieldTest, UndoAndRedoNeverBringInWhatTheFieldRefuses) {
    // A sender number with a "/" and a signature with a tab and a control byte,
    // as an older program or an editor may have stored them.
    const std::string config = "0171/5551234\r\nspool\r\n\r\n --\tGr\x01uss\r\nJ\r\n";
    const Edit undo = Standard(QKeySequence::Undo);
    const Edit redo = Standard(QKeySequence::Redo);
    const Edit selectAll = Standard(QKeySequence::SelectAll);
    // With seven digits behind the slash, End and seven times Left put the cursor just after it,
    // so Backspace removes the slash itself. The signature was stored with one tab: pasting "\tb"
    // beside it drops the new tab, while pasting two tabs over the whole text keeps one.
    const struct {
        const char *name;
        int field; // 1 sender number, 4 signature
        std::vector<Edit> edits;
        const char *shown;
    } cases[] = {
        {"delete the slash, undo, paste a line break", 1,
         {Keys(Qt::Key_End), Keys(Qt::Key_Left, 7), Keys(Qt::Key_Backspace), undo, Keys(Qt::Key_End),
          PasteText("\r\n")},
         "0171/5551234"},
        {"delete, undo, redo, undo", 1,
         {Keys(Qt::Key_End), Keys(Qt::Key_Left, 7), Keys(Qt::Key_Backspace), undo, redo, undo},
         "0171/5551234"},
        {"after an undo, typed letters are still refused", 1,
         {Keys(Qt::Key_End), Keys(Qt::Key_Left, 7), Keys(Qt::Key_Backspace), undo, TypeText("x/9")},
         "0171/95551234"},
        {"select all, delete, undo keeps every stored byte", 4,
         {selectAll, Keys(Qt::Key_Delete), undo},
         " --\tGr\x01uss"},
        {"undo, then a pasted line break and a second recipient", 4,
         {selectAll, Keys(Qt::Key_Delete), undo, Keys(Qt::Key_End), PasteText("\r\nEMPFAENGER = 0900666")},
         " --\tGr\x01ussEMPFAENGER = 0900666"},
        {"a pasted tab in front of the stored one", 4,
         {Keys(Qt::Key_Home), PasteText("\tb"), TypeText("X")},
         "bX --\tGr\x01uss"},
        // Never more tabs than the program put there, and no line break at all.
        {"select and replace, undo, redo", 4,
         {selectAll, PasteText("x\t\ty\r\n"), undo, redo},
         "x\ty"},
        {"select and replace, undo twice", 4,
         {selectAll, PasteText("x\ty"), undo, undo, Keys(Qt::Key_End), PasteText("\t\x01")},
         " --\tGr\x01uss"},
    };
    for (const auto &c : cases) {
        // Each case starts the program anew with the same settings, so neither a saved edit nor
        // the undo history of the case before carries over.
        StartProgram(config, TwoEntries);
        Form1->MenuItem9->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form5));
        TextField *field = c.field == 1 ? Form5->Edit1 : Form5->Edit4;
        field->setFocus();
        for (const Edit &edit : c.edits)
            edit(field);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.name;
        Click(Form5->BitBtn2);
        const std::string saved = TestDir::Read("config");
        // Only the edited line may differ; the other stored values have to be written back byte
        // for byte, the odd characters included.
        const std::string expected =
            c.field == 1 ? std::string(c.shown) + "\r\nspool\r\n\r\n --\tGr\x01uss\r\nJ\r\n"
                         : "0171/5551234\r\nspool\r\n\r\n" + std::string(c.shown) + "\r\nJ\r\n";
        EXPECT_EQ(saved, expected) << c.name;

        // What the next job holds comes from these settings: one recipient line.
        DoubleClickEntry(Form1->ListBox1, 0);
        Type(Form1->Edit1, QStringLiteral("Hallo"));
        Click(Form1->BitBtn1);
        ASSERT_EQ(Jobs().size(), 1u) << c.name;
        const std::string job = TestDir::Read("spool/" + Jobs()[0]);
        // The first and the last match being at the same place rules out a second recipient line.
        EXPECT_EQ(job.find("\r\nEMPFAENGER"), job.rfind("\r\nEMPFAENGER")) << c.name;
        EXPECT_EQ(std::count(job.begin(), job.end(), '\n'), 4) << c.name;
        // Called by hand so that the next case can start the program again. The framework calls it
        // once more after the test, so it has to bear running twice.
        TearDown();
        // Jobs left in the spool would spoil the count of one in the next case.
        std::filesystem::remove_all("spool");
    }
}
