#pragma once
// TForm4, the send-time dialog (tests: tests/forms/SendTimeDialogTest.cpp):
// shows the message and its recipient as they will be sent, kept in step with
// the main window while the dialog is open, and writes the job at once, at
// 18:00 or at a chosen hour and minute; while a time is chosen, the main window's status
// line says when the message would go ("Versand morgen um 07:30").
// Checks across all windows: tests/forms/AppearanceTest.cpp, KeyboardTest.cpp
// and AccessibilityTest.cpp.

#include "platform/files/ShortString.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <optional>

class QComboBox;
class QTimer;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4();

    // Shows the message and the recipient as the main window holds them now,
    // which is what "Go!" sends; called whenever either changes while the
    // dialog is open.
    void ShowPending();

    QGroupBox *RadioGroup1;     // "Wann senden ?", holds the choices below
    QRadioButton *RadioButton1; // "Sofort"
    QRadioButton *RadioButton2; // "18:00"
    QRadioButton *RadioButton3; // "um": at the hour and minute of the boxes
    QPlainTextEdit *Memo1;      // what "Go!" sends: the message with signature, and its recipient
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
    void showEvent(QShowEvent *event) override;
    // The send time chosen: empty for at once, nothing for an hour or minute
    // that is none.
    std::optional<ShortString> ChosenTime() const;
    // Says in the main window's status line when the message would go with
    // the time chosen now, while it can still be changed.
    void ShowDeparture();

    // What ShowDeparture said last, and the clock that keeps it true while
    // the dialog is open.
    QString shownDeparture_;
    QTimer *departureClock_;
};
