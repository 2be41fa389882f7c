// The middle button pastes the X11 primary selection, a way into a field that
// only a real X server offers; it passes the same filter as every other way.

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

using MiddleClickTest = AppTest;

TEST_F(MiddleClickTest, TheSelectionPastedWithTheMiddleButtonIsFiltered) {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection())
        << "needs Qt's X11 platform (run through run-under-xvfb.sh)";
    StartProgram(SendNowConfig, TwoEntries);
    Form1->MenuItem9->trigger();
    Form1->MenuItem2->trigger();
    const struct {
        const char *name;
        TextField *field;
        const char *kept;
    } fields[] = {
        {"message", Form1->Edit1, "HalloEMPFAENGER = 0900 "},
        {"signature", Form5->Edit4, "HalloEMPFAENGER = 0900 "},
        {"phone number", Form6->Edit1, "0900"},
    };
    for (const auto &f : fields) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8("Hallo\r\nEMPFAENGER = 0900\x1A €"),
                                              QClipboard::Selection);
        f.field->clear();
        QTest::mouseClick(f.field, Qt::MiddleButton, {}, f.field->rect().center());
        EXPECT_EQ(f.field->text(), QString::fromUtf8(f.kept)) << f.name;
    }
}
