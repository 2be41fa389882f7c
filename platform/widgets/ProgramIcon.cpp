#include "platform/widgets/ProgramIcon.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "resources/QuirlpostIcon.xpm"

const std::vector<int> &ProgramIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage ProgramIconImage(int size) {
    // The art is decoded from XPM once, in the format pixmaps are kept in, so
    // that making a pixmap of a size converts nothing; every size is scaled
    // from it.
    static const QImage art =
        QImage(QuirlpostIcon_xpm).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return art.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

// Makes each image when it is asked for and keeps none: a window hands its
// icon to the window manager once, when it is first shown, so the images of
// all sizes (360 KB) need not stay in memory for the program's lifetime.
// Serves window icons only, so every mode and state looks alike.
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(int largest) : largest_(largest) {}

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = std::max(0, std::min({size.width(), size.height(), largest_}));
        return {side, side};
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        const QSize made = actualSize(size, mode, state);
        return made.isEmpty() ? QPixmap() : QPixmap::fromImage(ProgramIconImage(made.width()));
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : ProgramIconSizes())
            if (size <= largest_)
                sizes.append(QSize(size, size));
        return sizes;
    }
    QIconEngine *clone() const override { return new ProgramIconEngine(largest_); }

private:
    int largest_;
};

} // namespace

const QIcon &ProgramIcon() {
    static const QIcon icon(new ProgramIconEngine(ProgramIconSizes().back()));
    return icon;
}

const QIcon &SmallProgramIcon() {
    static const QIcon icon(new ProgramIconEngine(64));
    return icon;
}
