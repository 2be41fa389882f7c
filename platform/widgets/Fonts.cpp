#include "platform/widgets/Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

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
        font.setStyleHint(QFont::Monospace);
        break;
    }
    return font;
}

void SetDesignFont(QWidget *widget, Face face, int points) {
    widget->setFont(DesignFont(face, points));
}

void FitCaptions(QWidget *window) {
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->window() != window)
            continue;
        const QString text = label->text();
        QFont font = label->font();
        for (int spacing = 99; spacing >= 85 && !text.isEmpty() &&
                               QFontMetrics(font).horizontalAdvance(text) > label->contentsRect().width();
             --spacing) {
            font.setLetterSpacing(QFont::PercentageSpacing, spacing);
            label->setFont(font);
        }
    }
}

void SetBackground(QWidget *widget, const QColor &background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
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
