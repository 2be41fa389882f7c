#pragma once
// The main window: compose a message, choose its recipient, send it.

#include "platform/SafeFile.h"

#include <QMainWindow>

class AddressList;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TextField;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();

    TextField *Edit1;
    QFrame *Bevel1;
    AddressList *ListBox1;
    QLabel *Label1;
    AddressList *ListBox2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *Label2;

    QMenu *MenuItem1;
    QAction *MenuItem2;
    QAction *MenuItem9;
    QAction *MenuItem10;
    QMenu *MenuItem3;
    QAction *MenuItem4;
    QAction *MenuItem5;
    QMenu *MenuItem6;
    QAction *MenuItem7;
    QAction *MenuItem8;

    // After a job was written: the inputs are emptied and the status line names
    // the job file.
    void ShowJobWritten();
    // After WriteJob failed: the status line, and the title of `window` where the
    // user acted, name the cause; the inputs stay.
    void ShowJobFailed(QWidget *window, const QString &caption, FileError error);
    // The status line: the outcome of the last action.
    void SetStatus(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildMenu();
    void Form1OnCreate();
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

    void ChooseRecipient();
    void Send();
    void ClearInputs();

    qint16 MessageLength = 0;
};
