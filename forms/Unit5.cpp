#include "forms/Unit5.h"

#include "app/SharedState.h"
#include "platform/widgets/FailureReport.h"
#include "forms/Unit1.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/widgets/WindowOps.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/WidgetText.h"
#include "store/ConfigStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *FieldLabel(QWidget *parent, const char *objectName, const char *text) {
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(objectName));
    SetDesignFont(label, Face::WarpSans, 9);
    return label;
}

TextField *Field(QWidget *parent, const char *objectName, TextField::Accepts accepts) {
    auto *field = new TextField(parent, accepts);
    field->setObjectName(QString::fromLatin1(objectName));
    return field;
}

QString DesignCaption() { return Caption("Einstellungen"); }

} // namespace

TForm5::TForm5() : QWidget(Form1, Qt::Window) {
    setObjectName(QStringLiteral("Form5"));
    // Controls without a font of their own take the design's window font,
    // whatever the desktop's font is, so the fixed layout holds.
    SetDesignFont(this, Face::WarpSans, 9);
    setWindowTitle(DesignCaption());
    setWindowIcon(ProgramIcon());
    resize(354, 260);
    PlaceOnScreen(this, 642, 344, 362, 292);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Place(Bevel1, 0, 32, 354, 224);

    Label1 = FieldLabel(Bevel1, "Label1", "Absender Nr.:");
    Place(Label1, 16, 192, 81, 20);
    Edit1 = Field(Bevel1, "Edit1", TextField::Accepts::NumbersOnly);
    Place(Edit1, 112, 192, 225, 26);
    Label1->setBuddy(Edit1);
    Label2 = FieldLabel(Bevel1, "Label2", "SENDEN-Path:");
    Place(Label2, 16, 160, 81, 20);
    Edit2 = Field(Bevel1, "Edit2", TextField::Accepts::Text);
    Place(Edit2, 112, 160, 225, 26);
    Label2->setBuddy(Edit2);
    Label3 = FieldLabel(Bevel1, "Label3", "Log-Datei (ohne Path!):");
    Place(Label3, 16, 128, 145, 20);
    Edit3 = Field(Bevel1, "Edit3", TextField::Accepts::Text);
    Place(Edit3, 176, 128, 161, 26);
    Label3->setBuddy(Edit3);
    Label4 = FieldLabel(Bevel1, "Label4", "Signatur:");
    Place(Label4, 16, 96, 81, 20);
    Edit4 = Field(Bevel1, "Edit4", TextField::Accepts::Text);
    Place(Edit4, 112, 96, 225, 26);
    Label4->setBuddy(Edit4);

    CheckBox1 = new QCheckBox(Caption("Immer sofort senden. (Keine Sendebestätigung)"), Bevel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    SetDesignFont(CheckBox1, Face::WarpSans, 9);
    Place(CheckBox1, 16, 48, 321, 20);

    BitBtn1 = new QPushButton(Caption("Schließen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Place(BitBtn1, 0, 0, 100, 30);
    BitBtn2 = new QPushButton(Caption("Sichern und Schließen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Place(BitBtn2, 160, 0, 193, 30);

    setTabOrder(CheckBox1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    FitCaptions(this);
    CloseWithEscape(this, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm5::BitBtn2OnClick);

    Form5OnCreate();
}

void TForm5::Form5OnCreate() {
    Edit1->ShowStoredText(ToWidgetText(SettingsRecord.SenderNumber));
    Edit2->ShowStoredText(ToWidgetText(SettingsRecord.SpoolPath));
    Edit3->ShowStoredText(ToWidgetText(SettingsRecord.LogFileName));
    Edit4->ShowStoredText(ToWidgetText(SettingsRecord.Signature));
    CheckBox1->setChecked(SettingsRecord.AlwaysSendNow);
}

void TForm5::BitBtn2OnClick() {
    ClearFailure(this, DesignCaption());
    SettingsRecord.SenderNumber = FromWidgetText(Edit1->text());
    SettingsRecord.SpoolPath = FromWidgetText(Edit2->text());
    SettingsRecord.LogFileName = FromWidgetText(Edit3->text());
    SettingsRecord.Signature = FromWidgetText(Edit4->text());
    SettingsRecord.AlwaysSendNow = CheckBox1->isChecked();
    const FileError error = SaveConfig();
    if (error != FileError::None) {
        // The settings hold in memory; the dialog stays open for another try.
        ReportFailure(this, DesignCaption(), FailureText("Einstellungen nicht gespeichert", error));
        return;
    }
    hide();
}

void TForm5::BitBtn1OnClick() {
    ClearFailure(this, DesignCaption());
    hide();
}
