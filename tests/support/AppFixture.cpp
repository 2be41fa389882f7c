/*
 * Runs the program's windows inside a test and drives them with synthetic mouse and key events.
 * StartProgram lays out the files, then builds the windows; the helpers reach them through the
 * Form pointers, so they belong between StartProgram and TearDown.
 */
#include "support/AppFixture.h"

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
#include "support/SharedStateReset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <filesystem>

const std::string AppTest::SendNowConfig = "0171555\r\nspool\r\n\r\n -- Gruss\r\nJ\r\n";
// Differs from SendNowConfig only in its last line, N instead of J.
const std::string AppTest::AskTimeConfig = "0171555\r\nspool\r\n\r\n -- Gruss\r\nN\r\n";
const std::string AppTest::TwoEntries = "0172999 Anna Berg\r\n0173888 Bernd\r\n";

// Without a value no file is written, whereas an empty string creates an empty one. A failed
// ASSERT_TRUE returns only from this function, so the calling test runs on unless it checks for
// the failure.
void AppTest::StartProgram(std::optional<std::string> config,
                           std::optional<std::string> adressbuch) {
    ResetSharedState();
    std::filesystem::create_directory("spool");
    if (config)
        TestDir::Write("config", *config);
    if (adressbuch)
        TestDir::Write("adressbuch", *adressbuch);
    InstallQtTranslation();
    CreateWindows();
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
}

void AppTest::TearDown() { DestroyWindows(); }

std::vector<QWidget *> AppTest::AllWindows() { return {Form1, Form2, Form3, Form4, Form5, Form6}; }

void AppTest::Type(QWidget *field, const QString &text) {
    // QTest knows key codes for ASCII only; other characters arrive as text alone,
    // as from a keyboard layout that has them.
    for (const QChar character : text) {
        // "ü" is U+00FC and takes the other branch.
        if (character.unicode() < 0x80)
            QTest::keyClick(field, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
}

void AppTest::Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

void AppTest::DoubleClickEntry(AddressList *list, int row) {
    // The rectangle is in viewport coordinates and nothing scrolls here, so the row must already
    // be visible for the click to hit it.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void AppTest::SelectEntry(AddressList *list, int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

std::vector<std::string> AppTest::Lines(const AddressList *list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list->Lines().size(); ++i)
        lines.push_back(std::string(list->Lines()[i]));
    return lines;
}

QString AppTest::Status() { return Form1->Label2->text(); }

QString AppTest::Caption() { return Form1->windowTitle(); }

// Returns false when the window has not become active before the wait runs out, so callers must
// check the result.
bool AppTest::Activate(QWidget *window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Sees jobs only when the config names "spool" as its directory.
std::vector<std::string> AppTest::Jobs() { return TestDir::Entries("spool"); }

// GoogleTest finds this by argument-dependent lookup and prints QString values as readable text in
// failure messages.
void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
