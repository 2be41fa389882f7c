#pragma once
// TForm4, the send-time dialog (tests: tests/forms/SendTimeDialogTest.cpp):
// shows the message once more and writes its job at once, at 18:00 or at a
// chosen hour and minute.
// Checks across all windows: tests/forms/AppearanceTest.cpp, KeyboardTest.cpp
// and AccessibilityTest.cpp.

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

    QGroupBox *RadioGroup1;     // "Wann senden ?", holds the choices below
    QRadioButton *RadioButton1; // "Sofort"
    QRadioButton *RadioButton2; // "18:00"
    QRadioButton *RadioButton3; // "um": at the hour and minute of the boxes
    QPlainTextEdit *Memo1;      // the message once more, one line per "Senden"
    QPushButton *BitBtn1;       // "Zurück": closes without a job (Escape too)
    QPushButton *BitBtn2;       // "Go!": writes the job
    QComboBox *ComboBox1;       // the hour
    QComboBox *ComboBox2;       // the minute

private:
    void BuildControls();
    void ConnectSignals();
    void ComboBox2OnChange();
    void ComboBox1OnChange();
    void BitBtn2OnClick();
    void BitBtn1OnClick();
};
