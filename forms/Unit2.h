#pragma once
// TForm2, the About window (tests: tests/forms/AboutWindowTest.cpp): title,
// version, author, contact and the freeware notice.
// Checks across all windows: tests/forms/AppearanceTest.cpp, KeyboardTest.cpp
// and AccessibilityTest.cpp.

#include <QWidget>

class QLabel;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();

    QPushButton *BitBtn1; // the door: closes the window (Escape too)
    QLabel *Image2;       // the exclamation mark
    QLabel *Label1;       // "Autor:"
    QLabel *Label3;       // the author's name
    QLabel *Label7;       // "Version 1.0"
    QLabel *Label2;       // "Kontakt:"
    QLabel *Label4;       // the contact line
    QLabel *Label5;       // the freeware notice

private:
    void BuildControls();
    void ConnectSignals();
    void BitBtn1OnClick();
};
