// Times what a user does with a large address book, each against a baseline
// doing the same work in plain code or a plain Qt view, in the current
// directory (which holds `config` and `adressbuch`). Prints one line per
// action: name, milliseconds for the program, milliseconds for the baseline.

#include "state/SharedState.h"
#include "app/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"

#include <QApplication>
#include <QPushButton>
#include <QSaveFile>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

template <typename Work> double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char *action, double program, double baseline) {
    std::printf("%s %.2f %.2f\n", action, program, baseline);
    std::fflush(stdout);
}

std::string ReadAll(const char *name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The plain way to save, as a QSaveFile does: a temporary file, written,
// flushed and renamed over the file that stood there.
void PlainSave(const std::string &bytes) {
    QSaveFile file(QStringLiteral("plain"));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        std::fprintf(stderr, "plain save: %s\n", qPrintable(file.errorString()));
}

// Flushes what earlier steps left unwritten on the current directory's file
// system (the copies of the address book, the other save), so that a timed
// save's flush pays for its own bytes only: the first flush after others
// wrote pays for theirs too (see "Reading the numbers" in bench/README.md).
void Settle() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0)
        std::perror("settle");
    if (fd >= 0)
        ::close(fd);
}

} // namespace

int main(int argc, char *argv[]) {
    // The plain save replaces a file as the program's save does: a copy of the
    // address book, made as freshly as the address book itself.
    std::ofstream("plain", std::ios::binary) << ReadAll("adressbuch");
    QApplication application(argc, argv);
    CreateWindows();
    Form1->show();
    Form6->show();
    if (!QTest::qWaitForWindowExposed(Form6))
        return 1;

    // The baseline's data: the lines as strings in plain containers.
    const std::string file = ReadAll("adressbuch");
    std::vector<std::string> lines;
    QStringList texts;
    for (std::size_t pos = 0; pos < file.size();) {
        const std::size_t end = file.find("\r\n", pos);
        lines.push_back(file.substr(pos, end - pos));
        texts.append(QString::fromLatin1(lines.back().c_str()));
        pos = end + 2;
    }
    QStringListModel plainModel(texts);
    QTableView plainView;
    plainView.setModel(&plainModel);

    // Type-ahead search for an entry near the end, from the first entry.
    const QString wanted = QStringLiteral("0171%1").arg(lines.size() - 7, 6, 10, QLatin1Char('0'));
    const auto search = [&wanted](QAbstractItemView *view) {
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::qWait(QApplication::keyboardInputInterval() + 10);
        return Milliseconds([&] { view->keyboardSearch(wanted); });
    };
    Report("search", search(Form1->ListBox1), search(&plainView));

    Form6->Edit1->setText(QStringLiteral("0179000000"));
    Form6->Edit2->setText(QStringLiteral("Neu"));
    const double add = Milliseconds([] { Form6->BitBtn1->click(); });
    Report("add", add, Milliseconds([&] { lines.push_back("0179000000 Neu"); }));

    Form6->ListBox1->setCurrentIndex(Form6->ListBox1->model()->index(0, 0));
    const double remove = Milliseconds([] { Form6->BitBtn2->click(); });
    Report("delete", remove, Milliseconds([&] { lines.erase(lines.begin()); }));

    std::string bytes;
    for (const std::string &line : lines)
        bytes += line + "\r\n";
    Settle();
    const double save = Milliseconds([] { Form6->Button1->click(); });
    Settle();
    Report("save", save, Milliseconds([&] { PlainSave(bytes); }));
    ::unlink("plain");

    const double close = Milliseconds([] { Form6->Button2->click(); });
    Report("close", close, Milliseconds([] {
               const std::string again = ReadAll("adressbuch");
               std::vector<std::string_view> split;
               for (std::size_t pos = 0; pos < again.size();) {
                   const std::size_t end = again.find("\r\n", pos);
                   split.emplace_back(again.data() + pos, end - pos);
                   pos = end + 2;
               }
           }));
    DestroyWindows();
    return 0;
}
