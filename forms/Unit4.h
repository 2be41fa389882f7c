#pragma once
// The send-time dialog: shows the message once more and writes its job at once,
// at 18:00 or at a chosen hour and minute.

#include <QPlainTextEdit>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4();

    QGroupBox *RadioGroup1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;

private:
    void ComboBox2OnChange();
    void ComboBox1OnChange();
    void BitBtn2OnClick();
    void BitBtn1OnClick();
};
