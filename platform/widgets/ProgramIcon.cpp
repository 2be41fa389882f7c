#include "platform/widgets/ProgramIcon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "resources/QuirlpostIcon.xpm"

const std::vector<int> &ProgramIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage ProgramIconImage(int size) {
    // The art is decoded from XPM once, in the format pixmaps are kept in, so
    // that making a pixmap of a size converts nothing; every size is scaled
    // from it.
    static const QImage art = QImage(QuirlpostIcon_xpm).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return art.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

QIcon IconUpTo(int largest) {
    QIcon icon;
    for (const int size : ProgramIconSizes())
        if (size <= largest)
            icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}

} // namespace

const QIcon &ProgramIcon() {
    static const QIcon icon = IconUpTo(ProgramIconSizes().back());
    return icon;
}

QIcon SmallProgramIcon() { return IconUpTo(64); }
