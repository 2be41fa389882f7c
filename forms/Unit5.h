#pragma once
// The settings dialog: edits the five settings and saves them to `config`.

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TextField;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    TForm5();

    QFrame *Bevel1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    TextField *Edit4;
    QLabel *Label4;
    TextField *Edit1;
    QLabel *Label1;
    QLabel *Label2;
    TextField *Edit2;
    TextField *Edit3;
    QLabel *Label3;
    QCheckBox *CheckBox1;

private:
    void Form5OnCreate();
    void BitBtn2OnClick();
    void BitBtn1OnClick();
};
