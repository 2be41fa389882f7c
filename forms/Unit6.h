#pragma once
// TForm6, the address-book dialog (tests: tests/forms/AddressBookDialogTest.cpp):
// a working copy of `adressbuch` to add to, delete from and save.
// Checks across all windows: tests/forms/AppearanceTest.cpp, KeyboardTest.cpp
// and AccessibilityTest.cpp.

#include "platform/files/LineTable.h"

#include <QWidget>

#include <functional>
#include <optional>

class AddressList;
class QLabel;
class QPushButton;
class TextField;

class TForm6 : public QWidget {
    Q_OBJECT
public:
    TForm6();

    // The create handler's reading of `adressbuch`: the main window's reading
    // at start, so that the window shows the file as it was then, however
    // much later it is built. `read` gives its entries, waiting for them while
    // they are still being read. Without it, the window reads the file when
    // built.
    static void ReadAddressBook(std::function<std::optional<LineTable>()> read);
    // Drops a reading no window took.
    static void ForgetAddressBook();

    AddressList *ListBox1; // the working copy of the address book
    TextField *Edit1;      // the number of a new entry (numbers only); Enter adds
    TextField *Edit2;      // its description; Enter adds
    QPushButton *BitBtn1;  // "Hinzufügen"
    QPushButton *BitBtn2;  // "Löschen": removes the selected entry
    QLabel *Label1;        // "Rufnummer"
    QLabel *Label2;        // "Beschreibung"
    QPushButton *Button1;  // "Speichern": writes the file
    QPushButton *Button2;  // "Schließen": reloads the main list and closes (Escape too)

private:
    void BuildControls();
    void ConnectSignals();
    void Button1OnClick();
    void Button2OnClick();
    void BitBtn2OnClick();
    void BitBtn1OnClick();
    void Form6OnCreate();

    // The entries as read from the file or last saved there: a save keeps what
    // others changed in the file since.
    LineTable loaded_;
};
