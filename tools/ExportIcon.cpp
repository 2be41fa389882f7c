// Writes the program icon, drawn as 32 x 32 pixel art, in the forms desktops
// install: export_icon <directory> writes quirlpost.svg (each run of pixels a
// crisp rectangle) and quirlpost-<N>.png for every size N of ProgramIconSizes.

#include "platform/widgets/ProgramIcon.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "resources/QuirlpostIcon.xpm"

namespace {

// Each row is cut into runs of equal colour and each visible run becomes one rectangle of height
// 1; runs are not merged across rows.
bool WriteSvg(const QImage &art, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << art.width() << "\" height=\""
        << art.height() << "\" viewBox=\"0 0 " << art.width() << ' ' << art.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width();) {
            const QRgb pixel = art.pixel(x, y);
            int run = 1;
            // The width test comes first, so pixel() is not asked for a column past the edge. A
            // row A A A B gives run 3 at x 0, then run 1 at x 3.
            while (x + run < art.width() && art.pixel(x + run, y) == pixel)
                ++run;
            // Fully transparent runs leave a gap. QColor(pixel) drops alpha, so a partly
            // transparent run would be written opaque.
            if (qAlpha(pixel) != 0)
                out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run
                    << "\" height=\"1\" fill=\"" << QColor(pixel).name() << "\"/>\n";
            x += run;
        }
    }
    out << "</svg>\n";
    return out.status() == QTextStream::Ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("export_icon <Verzeichnis>\n", stderr);
        return 2;
    }
    // Must precede the QGuiApplication constructor, which picks the platform; offscreen needs no
    // display, and a value already set wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QImage art = QImage(QuirlpostIcon_xpm).convertToFormat(QImage::Format_ARGB32);
    bool ok = WriteSvg(art, dir.filePath(QStringLiteral("quirlpost.svg")));
    for (const int size : ProgramIconSizes())
        ok = ProgramIconImage(size).save(dir.filePath(QStringLiteral("quirlpost-%1.png").arg(size))) && ok;
    return ok ? 0 : 1;
}
