#pragma once
// The address-book dialog: a working copy of `adressbuch` to add to, delete from
// and save.

#include <QWidget>

class AddressList;
class QLabel;
class QPushButton;
class TextField;

class TForm6 : public QWidget {
    Q_OBJECT
public:
    TForm6();

    AddressList *ListBox1;
    TextField *Edit1;
    TextField *Edit2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void Button1OnClick();
    void Button2OnClick();
    void BitBtn2OnClick();
    void BitBtn1OnClick();
    void Form6OnCreate();
};
