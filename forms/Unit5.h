#pragma once
// TForm5, the settings dialog (tests: tests/forms/SettingsDialogTest.cpp): edits
// the five settings and saves them to `config`.
// Checks across all windows: tests/forms/AppearanceTest.cpp, KeyboardTest.cpp
// and AccessibilityTest.cpp.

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

    // The create handler's view of the settings, taken at start right after
    // the main window read them, so that the window shows them as they were
    // then, however much later it is built (sending a job adds a backslash to
    // the spool path in memory). Without it, the window shows them as they are
    // when built.
    static void KeepStartSettings();
    // Drops a view no window took.
    static void ForgetStartSettings();

    QFrame *Bevel1;       // frame around the fields
    QPushButton *BitBtn1; // "Schließen": closes without saving (Escape too)
    QPushButton *BitBtn2; // "Sichern und Schließen"
    TextField *Edit4;     // the signature
    QLabel *Label4;       // "Signatur:"
    TextField *Edit1;     // the sender number (numbers only)
    QLabel *Label1;       // "Absender Nr.:"
    QLabel *Label2;       // "SENDEN-Path:"
    TextField *Edit2;     // the spool directory
    TextField *Edit3;     // the gateway's log-file name
    QLabel *Label3;       // "Log-Datei (ohne Path!):"
    QCheckBox *CheckBox1; // send at once, without the send-time dialog

private:
    void BuildControls();
    void ConnectSignals();
    void Form5OnCreate();
    void BitBtn2OnClick();
    void BitBtn1OnClick();
};
