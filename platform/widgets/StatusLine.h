#pragma once
// The main window's status line: a label whose every new text a screen reader
// speaks at once, without the user asking. It is described as an alert named
// by its text, and shown anew to the screen reader with each text, which is
// what screen readers announce by themselves.

#include <QLabel>

class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent);

    // Shows `text` and, unless it is empty, has it spoken.
    void Show(const QString &text);
};
