/*
 * Applies the design's fonts and colours to widgets and narrows label texts that are too wide for
 * their labels. FitCaptions measures with the font, text and width a label has at that moment, so
 * it belongs after all three are set. The colour helpers change a copy of the widget's palette,
 * which leaves the other colour roles as they were.
 */
#include "platform/widgets/Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <algorithm>

QFont DesignFont(Face face, int points) {
    QFont font;
    switch (face) {
    case Face::WarpSans:
        font = QFont(QStringLiteral("DejaVu Sans"), points);
        break;
    case Face::WarpSansBold:
        font = QFont(QStringLiteral("DejaVu Sans"), points, QFont::Bold);
        break;
    case Face::SystemVio:
        font = QFont(QStringLiteral("DejaVu Sans Mono"), points);
        // If the family is not installed, the hint steers Qt to another fixed-width font.
        font.setStyleHint(QFont::Monospace);
        break;
    }
    return font;
}

void SetDesignFont(QWidget *widget, Face face, int points) {
    widget->setFont(DesignFont(face, points));
}

namespace {

// The font is taken by value, so the trial spacing stays out of the caller's font.
int Advance(QFont font, int spacing, const QString &text) {
    font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

void FitCaptions(QWidget *window) {
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // findChildren also descends into child windows, whose labels are not this window's to
        // fit.
        if (label->window() != window)
            continue;
        const QString text = label->text();
        const int width = label->contentsRect().width();
        const QFont font = label->font();
        if (text.isEmpty())
            continue;
        const int natural = QFontMetrics(font).horizontalAdvance(text);
        if (natural <= width)
            continue;
        // The widest spacing from 99 % down to 85 % that fits, or 85 % when
        // none does: the advance shrinks with the spacing, so the first guess
        // from the ratio of the widths is only corrected by a step or two.
        int spacing = std::clamp(100 * width / natural, 85, 99);
        // A width of 190 for a natural advance of 200 gives the guess 95, and this loop tries 96
        // and up. It ends at 99, since 100 is known not to fit. If it moved, the spacing fits and
        // the next loop stops at once.
        while (spacing < 99 && Advance(font, spacing + 1, text) <= width)
            ++spacing;
        while (spacing > 85 && Advance(font, spacing, text) > width)
            --spacing;
        QFont fitted = font;
        fitted.setLetterSpacing(QFont::PercentageSpacing, spacing);
        label->setFont(fitted);
    }
}

void SetBackground(QWidget *widget, const QColor &background) {
    QPalette palette = widget->palette();
    // Entry fields and lists paint their background with Base, labels and panels with Window;
    // setting both serves either kind.
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    // Without this a plain child widget would let its parent's background show through.
    widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget *widget, const QColor &text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

void SetColours(QWidget *widget, const QColor &background, const QColor &text) {
    SetBackground(widget, background);
    SetTextColour(widget, text);
}
