#pragma once
// The About window: title, version, author, contact and the freeware notice.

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
    void BitBtn1OnClick();
};
