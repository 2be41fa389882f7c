// Renders every window of the program to a PNG file, to compare with its layout
// table: render_windows <output directory>. Runs in a temporary directory with a
// sample `config` and `adressbuch`. QUIRLPOST_RENDER_DARK=1 draws the windows in
// Qt's Fusion style with a dark colour scheme, QUIRLPOST_RENDER_FONT_POINTS=N
// with a desktop font of N points, as a user's desktop may set them.

#include "state/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "support/DarkPalette.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QFont>
#include <QDir>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("render_windows <Ausgabeverzeichnis>\n", stderr);
        return 2;
    }
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QDir().mkpath(output);
    if (qEnvironmentVariableIntValue("QUIRLPOST_RENDER_DARK") == 1) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(DarkPalette());
    }
    if (const int points = qEnvironmentVariableIntValue("QUIRLPOST_RENDER_FONT_POINTS"))
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));

    TestDir dir;
    TestDir::Write("config", "0171555\r\n/var/spool/sms\r\ngateway.log\r\n -- Gruss\r\nN\r\n");
    TestDir::Write("adressbuch", "0172999 Anna Berg\r\n0173888 Bernd M\x81ller\r\n"
                                 "0174777 Clara\r\n0175666 Dieter\r\n0176555 Eva\r\n");
    CreateWindows();
    QTest::keyClicks(Form1->Edit1, QStringLiteral("Hallo, bis heute Abend!"));
    Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(0, 0));
    Form1->ListBox2->Append("0172999 Anna Berg");
    Form4->Memo1->appendPlainText(QStringLiteral("Hallo, bis heute Abend! -- Gruss"));

    const struct {
        QWidget *window;
        const char *file;
    } windows[] = {{Form1, "Form1.png"}, {Form2, "Form2.png"}, {Form3, "Form3.png"},
                   {Form4, "Form4.png"}, {Form5, "Form5.png"}, {Form6, "Form6.png"}};
    int failures = 0;
    for (const auto &w : windows) {
        w.window->show();
        const QString path = output + QLatin1Char('/') + QString::fromLatin1(w.file);
        if (!QTest::qWaitForWindowExposed(w.window) || !w.window->grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            ++failures;
        }
    }
    DestroyWindows();
    return failures == 0 ? 0 : 1;
}
