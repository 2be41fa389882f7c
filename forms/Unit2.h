#pragma once
// The About window: title, version, author, contact and the freeware notice.

#include <QWidget>

class QLabel;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();

    QPushButton *BitBtn1;
    QLabel *Image2;
    QLabel *Label1;
    QLabel *Label3;
    QLabel *Label7;
    QLabel *Label2;
    QLabel *Label4;
    QLabel *Label5;

private:
    void BitBtn1OnClick();
};
