#pragma once
// TForm1, the main window (tests: tests/forms/MainWindowTest.cpp): compose a
// message, choose its recipient, send it.
// Checks across all windows: tests/forms/AppearanceTest.cpp, KeyboardTest.cpp
// and AccessibilityTest.cpp.

#include "platform/files/FileError.h"
#include "platform/files/LinesAhead.h"
#include "store/SentJobs.h"

#include <QMainWindow>

#include <functional>

class AddressList;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class StatusLine;
class TextField;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `readAddressBook` gives `adressbuch` as LoadAddressBook reads it, or
    // the count and first entries of a large one still being read; the create
    // handler calls it once, before it reads `config`.
    explicit TForm1(const std::function<LinesAhead()> &readAddressBook);

    TextField *Edit1;      // the message field
    QFrame *Bevel1;        // frame around the recipient controls
    AddressList *ListBox1; // the address list (yellow); Enter or a double-click chooses
    QLabel *Label1;        // "an"
    AddressList *ListBox2; // the chosen recipient, at most one line
    QPushButton *BitBtn3;  // "Nr. zuweisen": the selected entry becomes the recipient
    QPushButton *BitBtn1;  // "Senden"
    QPushButton *BitBtn2;  // "Exit": ends the program at once
    StatusLine *Label2;    // the status line, spoken by screen readers as it changes
    QTimer *Timer1;        // while a job sent in this run has no known fate: reads its status record

    QMenu *MenuItem1;      // "Main"
    QAction *MenuItem2;    // "Adressbuch": opens the address book
    QAction *MenuItem9;    // "Einstellungen": opens the settings
    QAction *MenuItem10;   // "Exit"
    QMenu *MenuItem3;      // "Aktion"
    QAction *MenuItem4;    // "Senden"
    QAction *MenuItem5;    // "Löschen": empties the inputs
    QMenu *MenuItem6;      // "Hilfe"
    QAction *MenuItem7;    // "Hilfe", always disabled
    QAction *MenuItem8;    // "Über...": opens the About window

    // After a job was written: the inputs are emptied and the status line names
    // the job file; from now on its fate is followed, and told in the status
    // line when the gateway records it ("gesendet", "nicht gesendet: …").
    void ShowJobWritten();
    // After WriteJob failed: the status line, and the title of `window` where the
    // user acted, name the cause; the inputs stay.
    void ShowJobFailed(QWidget *window, FileError error);
    // Before a job is written: a message with its signature, a sender, a
    // recipient or a log-file name that would not fit into its job line is
    // refused, in the status line and the title of `window`, and the inputs
    // stay.
    bool RefuseOverlongJob(QWidget *window);
    // The status line: the outcome of the last action. A failure of a sent
    // message that the status line told stays there until the user's next
    // action puts something else there; later good news does not cover it.
    void SetStatus(const QString &text);
    QString Status() const;
    // Keeps an open send-time dialog showing what its "Go!" would send.
    void ShowPendingInSendTimeDialog();
    // `adressbuch` found above the size bounds: said in the status line and
    // logged.
    void ShowAddressBookTooLarge();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildMenu();
    void ConnectSignals();
    void Form1OnCreate(const std::function<LinesAhead()> &readAddressBook);
    void Edit1OnChange();
    void BitBtn3OnClick();
    void ListBox1OnDblClick();
    void BitBtn1OnClick();
    void MenuItem4OnClick();
    void MenuItem5OnClick();
    void MenuItem2OnClick();
    void MenuItem9OnClick();
    void MenuItem8OnClick();
    void MenuItem10OnClick();
    void BitBtn2OnClick();
    void Timer1OnTimer();

    void ChooseRecipient();
    void Send();
    void ClearInputs();
    void ShowFate(const FateNotice &notice);

    qint16 MessageLength = 0;
    SentJobs sentJobs_;
    bool failureUnseen_ = false;
};
