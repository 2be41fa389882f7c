// The desktop program's cost of following its jobs' fates: the real main
// window sends ten messages at once (the "Senden" button, as a user clicks
// it), the status folder holds each job's record at "uebergeben", which a
// gateway would leave so while SMSD keeps the messages queued, and the
// program runs its event loop for a minute. Prints the CPU seconds it used in
// that minute, and the same for a minute with no job followed, for the
// baseline. Run in an empty directory: follow_bench [SECONDS].

#include "app/Startup.h"
#include "forms/Unit1.h"
#include "job/JobStatus.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "state/SharedState.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double CpuOverSeconds(int seconds) {
    const double before = CpuSeconds();
    QTest::qWait(seconds * 1000);
    return CpuSeconds() - before;
}

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::filesystem::create_directories("spool/status");
    std::ofstream("config") << "0171555\r\nspool\r\n\r\n\r\nJ\r\n";
    std::ofstream("adressbuch") << "0172999 Anna Berg\r\n";
    CreateWindows();
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;

    const double idle = CpuOverSeconds(seconds);
    for (int i = 0; i < 10; ++i) {
        Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(0, 0));
        QTest::keyClick(Form1->ListBox1, Qt::Key_Return);
        Form1->Edit1->setText(QStringLiteral("Nachricht %1").arg(i));
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        JobStatus status;
        status.job = JobFileName.bytes();
        status.state = JobState::HandedOver;
        status.when = std::time(nullptr);
        std::ofstream("spool/status/" + status.job) << JobStatusBytes(status);
    }
    if (!Form1->Timer1->isActive()) {
        std::fprintf(stderr, "follow_bench: the window follows no job (%s)\n",
                     Form1->Status().toUtf8().constData());
        return 1;
    }
    const double following = CpuOverSeconds(seconds);
    std::printf("CPU seconds in %d s: %.3f with no job followed, %.3f following 10 open jobs\n", seconds, idle,
                following);
    DestroyWindows();
    return 0;
}
