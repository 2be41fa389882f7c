#pragma once
// The design's font faces, mapped to installed equivalents (DejaVu).

class QFont;
class QWidget;
class QColor;

enum class Face { WarpSans, WarpSansBold, SystemVio };

QFont DesignFont(Face face, int points);

void SetDesignFont(QWidget *widget, Face face, int points);

// Narrows the letter spacing of each label of `window` whose text would be
// clipped in its fixed width, just enough for the text to fit.
void FitCaptions(QWidget *window);

// Background and text colours of a control.
void SetColours(QWidget *widget, const QColor &background, const QColor &text);
void SetBackground(QWidget *widget, const QColor &background);
void SetTextColour(QWidget *widget, const QColor &text);
