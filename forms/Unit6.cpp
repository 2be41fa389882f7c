#include "forms/Unit6.h"

#include "app/SharedState.h"
#include "platform/widgets/FailureReport.h"
#include "forms/Unit1.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/widgets/WindowOps.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/WidgetText.h"
#include "store/AddressBook.h"

#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *Button(QWidget *parent, const char *objectName, const char *caption) {
    auto *button = new QPushButton(Caption(caption), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

QString DesignCaption() { return Caption("Adressbuch"); }

} // namespace

TForm6::TForm6() : QWidget(Form1, Qt::Window) {
    setObjectName(QStringLiteral("Form6"));
    // Controls without a font of their own take the design's window font,
    // whatever the desktop's font is, so the fixed layout holds.
    SetDesignFont(this, Face::WarpSans, 9);
    setWindowTitle(DesignCaption());
    setWindowIcon(ProgramIcon());
    resize(480, 350);
    PlaceOnScreen(this, 419, -26, 488, 382);

    ListBox1 = new AddressList(this, 16);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    SetDesignFont(ListBox1, Face::WarpSansBold, 9);
    SetColours(ListBox1, QColor(255, 255, 0), QColor(0, 0, 0));
    Place(ListBox1, 16, 16, 289, 241);
    ListBox1->setAccessibleName(QString::fromUtf8("Adressbuch"));

    Label1 = new QLabel(Caption("Rufnummer"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetDesignFont(Label1, Face::WarpSans, 9);
    Place(Label1, 16, 320, 100, 20);
    Edit1 = new TextField(this, TextField::Accepts::NumbersOnly);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Place(Edit1, 16, 288, 129, 26);
    Label1->setBuddy(Edit1);

    Label2 = new QLabel(Caption("Beschreibung"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetDesignFont(Label2, Face::WarpSans, 9);
    Place(Label2, 176, 320, 129, 20);
    Edit2 = new TextField(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Place(Edit2, 176, 288, 273, 26);
    Label2->setBuddy(Edit2);

    BitBtn1 = Button(this, "BitBtn1", "Hinzufügen");
    Place(BitBtn1, 336, 224, 113, 30);
    BitBtn2 = Button(this, "BitBtn2", "Löschen");
    Place(BitBtn2, 336, 176, 113, 30);
    Button1 = Button(this, "Button1", "Speichern");
    Place(Button1, 336, 48, 113, 30);
    Button2 = Button(this, "Button2", "Schließen");
    Place(Button2, 336, 16, 113, 30);

    setTabOrder(ListBox1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Button1);
    setTabOrder(Button1, Button2);

    FitCaptions(this);
    CloseWithEscape(this, Button2);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1OnClick);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm6::BitBtn1OnClick);
    connect(Edit2, &QLineEdit::returnPressed, this, &TForm6::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm6::BitBtn2OnClick);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1OnClick);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2OnClick);

    Form6OnCreate();
}

void TForm6::Form6OnCreate() {
    if (auto entries = LoadAddressBook())
        ListBox1->SetLines(std::move(*entries));
}

void TForm6::BitBtn1OnClick() {
    ClearFailure(this, DesignCaption());
    ListBox1->Append(FromWidgetText(Edit1->text()) + " " + FromWidgetText(Edit2->text()));
    Edit1->clear();
    Edit2->clear();
}

void TForm6::BitBtn2OnClick() {
    ClearFailure(this, DesignCaption());
    const int selected = ListBox1->SelectedIndex();
    if (selected >= 0)
        ListBox1->Delete(selected);
}

void TForm6::Button1OnClick() {
    ClearFailure(this, DesignCaption());
    const FileError error = SaveAddressBook(ListBox1->Lines());
    if (error != FileError::None)
        ReportFailure(this, DesignCaption(), FailureText("Adressbuch nicht gespeichert", error));
}

void TForm6::Button2OnClick() {
    ClearFailure(this, DesignCaption());
    if (auto entries = LoadAddressBook())
        Form1->ListBox1->SetLines(std::move(*entries));
    else if (AddressBookWasTooLarge())
        ReportFailure(this, DesignCaption(), AddressBookTooLargeText());
    hide();
}
