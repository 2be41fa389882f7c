/*
 * Drives the text fields through the clipboard, key presses and drop events, and compares what
 * they keep. The filter works on what a user enters; text that the program itself puts into a
 * field passes unchanged. Each test starts the program first, because the global forms hold the
 * fields.
 */
#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/TextField.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using TextFieldTest = AppTest;

namespace {

// Goes through the clipboard and the paste shortcut, because setting the text directly would
// bypass the filter under test.
void Paste(QWidget *field, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
}

} // namespace

TEST_F(TextFieldTest, PastedLineBreaksAndForeignCharactersNeverReachAField) {
    StartProgram(SendNowConfig, TwoEntries);
    // A dropped character leaves no gap filler, but the spaces around it stay: "5 € – G" keeps its
    // three spaces once the euro sign and the dash are gone.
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
        // Several rows use the same field, so it has to be empty before each paste.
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
        // Backspace is a key without a printable character; the filter must still let it edit,
        // here taking the last 5 away.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("+49171-55."));
    }
    // Edit2 is no numbers-only field, so letters, the backslash and the space all stay.
    Form5->Edit2->clear();
    Type(Form5->Edit2, QStringLiteral("D:\\SMS ab"));
    EXPECT_EQ(Form5->Edit2->text(), QStringLiteral("D:\\SMS ab"));
}

TEST_F(TextFieldTest, DroppedTextIsFilteredToo) {
    StartProgram(SendNowConfig, TwoEntries);
    QMimeData data;
    data.setText(QStringLiteral("a\r\nb"));
    const QPoint at = Form1->Edit1->rect().center();
    // A drop follows a drag that has entered the field, so the enter event goes first.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Form1->Edit1, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Form1->Edit1, &drop);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("ab"));
}

TEST_F(TextFieldTest, ValuesTheProgramPutsIntoAFieldStayAsTheyAre) {
    // Here the control characters come from the config. The 5 stands in a literal of its own, or
    // it would become part of the hex escape.
    StartProgram("0171\x1A" "5\r\nD:\\SMS\r\n\r\n\x01 Gruss\r\nJ\r\n", TwoEntries);
    EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("0171\x1A" "5"));
    EXPECT_EQ(Form5->Edit4->text(), QStringLiteral("\x01 Gruss"));
}

TEST_F(TextFieldTest, EveryFieldTakesAtMost255Characters) {
    StartProgram(SendNowConfig, TwoEntries);
    for (TextField *field : {Form1->Edit1, Form5->Edit2, Form6->Edit2}) {
        Paste(field, QString(300, QLatin1Char('w')));
        EXPECT_EQ(field->text().size(), 255) << field->objectName().toStdString();
    }
}
