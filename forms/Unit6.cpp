/*
 * Edits the address book in a list of its own and brings it together with the stored file. Adding
 * and deleting change only this list; the file changes when the user saves. Beside the list,
 * loaded_ keeps the entries as last read or saved, and saving passes both on so that changes made
 * elsewhere can be merged. Closing reads the file again and hands the result to the main window's
 * list, so that list receives saved entries only.
 */
#include "forms/Unit6.h"

#include "state/SharedState.h"
#include "platform/widgets/FailureReport.h"
#include "forms/Unit1.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/DesignWindow.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/widgets/WindowOps.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/WidgetText.h"
#include "store/AddressBook.h"

#include <QLabel>
#include <QPushButton>

#include <optional>
#include <utility>

namespace {

// The reading of `adressbuch` at start, until the window is built.
std::function<std::optional<LineTable>()> startReading;

} // namespace

// Only stores the function; it is called when the window is built. It therefore has to be set
// before the constructor runs, and whatever it refers to must live until then.
void TForm6::ReadAddressBook(std::function<std::optional<LineTable>()> read) { startReading = std::move(read); }

// Without a stored function, the window reads the address book itself through LoadAddressBook.
void TForm6::ForgetAddressBook() { startReading = nullptr; }

TForm6::TForm6() : QWidget(Form1, Qt::Dialog) {
    SetUpDesignWindow(this, "Form6", Caption("Adressbuch"), WindowIcon::Program);
    resize(480, 350);
    PlaceOnScreen(this, 419, -26, 488, 382);
    BuildControls();
    ConnectSignals();
    Form6OnCreate();
}

void TForm6::BuildControls() {
    ListBox1 = CreateControl<AddressList>("ListBox1", this, 16);
    SetDesignFont(ListBox1, Face::WarpSansBold, 9);
    SetColours(ListBox1, QColor(255, 255, 0), QColor(0, 0, 0));
    Place(ListBox1, 16, 16, 289, 241);
    ListBox1->setAccessibleName(QString::fromUtf8("Adressbuch"));

    Label1 = CreateControl<QLabel>("Label1", Caption("~Rufnummer"), this);
    Place(Label1, 16, 320, 100, 20);
    Edit1 = CreateControl<TextField>("Edit1", this, TextField::Accepts::NumbersOnly);
    Place(Edit1, 16, 288, 129, 26);
    Label1->setBuddy(Edit1);

    Label2 = CreateControl<QLabel>("Label2", Caption("~Beschreibung"), this);
    Place(Label2, 176, 320, 129, 20);
    Edit2 = CreateControl<TextField>("Edit2", this);
    Place(Edit2, 176, 288, 273, 26);
    Label2->setBuddy(Edit2);

    BitBtn1 = CreateControl<QPushButton>("BitBtn1", Caption("~Hinzufügen"), this);
    Place(BitBtn1, 336, 224, 113, 30);
    BitBtn2 = CreateControl<QPushButton>("BitBtn2", Caption("~Löschen"), this);
    Place(BitBtn2, 336, 176, 113, 30);
    Button1 = CreateControl<QPushButton>("Button1", Caption("~Speichern"), this);
    Place(Button1, 336, 48, 113, 30);
    Button2 = CreateControl<QPushButton>("Button2", Caption("S~chließen"), this);
    Place(Button2, 336, 16, 113, 30);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, ListBox1);
    setTabOrder(ListBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Button1);
    setTabOrder(Button1, Button2);
    FitCaptions(this);
}

void TForm6::ConnectSignals() {
    CloseWithEscape(this, Button2);
    PressButtonsWithEnter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1OnClick);
    // Enter in either field adds the entry, just as the button does.
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm6::BitBtn1OnClick);
    connect(Edit2, &QLineEdit::returnPressed, this, &TForm6::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm6::BitBtn2OnClick);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1OnClick);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2OnClick);
}

// Takes the stored function out, so it is called once at most and released on return. If it yields
// nothing, LoadAddressBook is not tried instead: the list and loaded_ stay as they were.
void TForm6::Form6OnCreate() {
    const auto reading = std::exchange(startReading, nullptr);
    if (auto entries = reading ? reading() : LoadAddressBook()) {
        // Has to be copied before the next line moves the entries away.
        loaded_ = *entries;
        ListBox1->SetLines(std::move(*entries));
    }
}

void TForm6::BitBtn1OnClick() {
    ClearFailure(this);
    // Number and description become one line with a space between: "0171" and "Labor" give "0171
    // Labor", so a size of 10 is checked below.
    const ShortString entry = FromWidgetText(Edit1->text()) + " " + FromWidgetText(Edit2->text());
    // An entry past the bounds would make a file that no start loads again.
    if (!AddressBookHasRoomFor(ListBox1->Lines(), entry.size())) {
        // The fields are not cleared on a refusal, so the typed text is still there after another
        // entry has been deleted.
        ReportRefusal(this, QString::fromUtf8("Adressbuch voll: kein Eintrag mehr"));
        return;
    }
    ListBox1->Append(entry);
    Edit1->clear();
    Edit2->clear();
}

void TForm6::BitBtn2OnClick() {
    ClearFailure(this);
    const int selected = ListBox1->SelectedIndex();
    // A negative index means that no entry is selected; then nothing is deleted.
    if (selected >= 0)
        ListBox1->Delete(selected);
}

// An entry in loaded_ that is gone from the list was deleted here, while one found only in the
// file was added elsewhere; the list alone could not tell the two apart. After a failure loaded_
// stays unchanged, so another try starts from the same basis.
void TForm6::Button1OnClick() {
    ClearFailure(this);
    MergedSave result = SaveAddressBookMerging(loaded_, ListBox1->Lines());
    if (result.error != FileError::None) {
        ReportFailure(this, FailureText("Adressbuch nicht gespeichert", result.error));
        return;
    }
    // What was saved is the basis for the next save. The copy has to come before the entries are
    // moved into the list below.
    loaded_ = result.saved;
    // Entries that others added or deleted in the file since it was read are
    // shown as the file now holds them.
    if (result.tookInChanges) {
        ListBox1->SetLines(std::move(result.saved));
        Form1->SetStatus(QString::fromUtf8("Adressbuch gespeichert und abgeglichen"));
    } else {
        Form1->SetStatus(QString::fromUtf8("Adressbuch gespeichert"));
    }
}

void TForm6::Button2OnClick() {
    ClearFailure(this);
    // When the file cannot be loaded, the main window keeps the entries it has.
    if (auto entries = LoadAddressBook())
        Form1->ListBox1->SetLines(std::move(*entries));
    else if (AddressBookWasTooLarge())
        ReportFailure(this, AddressBookTooLargeText());
    hide();
}
