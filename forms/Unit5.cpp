/*
 * Lets the user edit the program's settings and writes them back. The constructor builds the
 * controls, then fills them from a copy of the settings taken at start or, without one, from the
 * shared SettingsRecord. Saving goes the other way: the fields are copied into SettingsRecord, an
 * open send-time dialog is brought up to date, and SaveConfig stores the settings. Closing only
 * hides the window, so the same object serves the next opening.
 */
#include "forms/Unit5.h"

#include "state/SharedState.h"
#include "platform/widgets/FailureReport.h"
#include "forms/Unit1.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/DesignWindow.h"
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

#include <optional>

namespace {

QLabel *FieldLabel(QWidget *parent, const char *designName, const char *text) {
    // The window's font, inherited.
    return CreateControl<QLabel>(designName, Caption(text), parent);
}

// The settings as read at start, until the window is built.
std::optional<TSettingsRecord> startSettings;

} // namespace

TForm5::TForm5() : QWidget(Form1, Qt::Dialog) {
    SetUpDesignWindow(this, "Form5", Caption("Einstellungen"), WindowIcon::Program);
    resize(354, 260);
    PlaceOnScreen(this, 642, 344, 362, 292);
    BuildControls();
    ConnectSignals();
    // Comes last because it writes into the fields that BuildControls creates.
    Form5OnCreate();
}

// The fields and their labels are children of Bevel1, so they move with the frame. Each label has
// its field as buddy, so a shortcut key in the label's text puts the focus into that field.
void TForm5::BuildControls() {
    Bevel1 = CreateControl<QFrame>("Bevel1", this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Place(Bevel1, 0, 32, 354, 224);

    Label1 = FieldLabel(Bevel1, "Label1", "~Absender Nr.:");
    Place(Label1, 16, 192, 81, 20);
    Edit1 = CreateControl<TextField>("Edit1", Bevel1, TextField::Accepts::NumbersOnly);
    Place(Edit1, 112, 192, 225, 26);
    Label1->setBuddy(Edit1);
    Label2 = FieldLabel(Bevel1, "Label2", "SENDEN-~Path:");
    Place(Label2, 16, 160, 81, 20);
    Edit2 = CreateControl<TextField>("Edit2", Bevel1);
    Place(Edit2, 112, 160, 225, 26);
    Label2->setBuddy(Edit2);
    Label3 = FieldLabel(Bevel1, "Label3", "~Log-Datei (ohne Path!):");
    Place(Label3, 16, 128, 145, 20);
    Edit3 = CreateControl<TextField>("Edit3", Bevel1, TextField::Accepts::FileName);
    Place(Edit3, 176, 128, 161, 26);
    Label3->setBuddy(Edit3);
    Label4 = FieldLabel(Bevel1, "Label4", "~Signatur:");
    Place(Label4, 16, 96, 81, 20);
    Edit4 = CreateControl<TextField>("Edit4", Bevel1);
    Place(Edit4, 112, 96, 225, 26);
    Label4->setBuddy(Edit4);

    CheckBox1 = CreateControl<QCheckBox>("CheckBox1", Caption("~Immer sofort senden. (Keine Sendebestätigung)"), Bevel1);
    Place(CheckBox1, 16, 48, 321, 20);

    BitBtn1 = CreateControl<QPushButton>("BitBtn1", Caption("S~chließen"), this);
    Place(BitBtn1, 0, 0, 100, 30);
    BitBtn2 = CreateControl<QPushButton>("BitBtn2", Caption("Sichern ~und Schließen"), this);
    Place(BitBtn2, 160, 0, 193, 30);

    // Each call puts the second control right behind the first, so the calls have to follow the
    // chain from front to back.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, CheckBox1);
    setTabOrder(CheckBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    FitCaptions(this);
}

void TForm5::ConnectSignals() {
    CloseWithEscape(this, BitBtn1);
    PressButtonsWithEnter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm5::BitBtn2OnClick);
}

// Keeps a copy, so later changes to SettingsRecord do not reach it.
void TForm5::KeepStartSettings() { startSettings = SettingsRecord; }

void TForm5::ForgetStartSettings() { startSettings.reset(); }

// Runs from the constructor and again after a save that took in settings from elsewhere. The start
// copy is dropped on first use, so the second run shows the current SettingsRecord and not the
// outdated start values.
void TForm5::Form5OnCreate() {
    const TSettingsRecord shown = startSettings.value_or(SettingsRecord);
    startSettings.reset();
    Edit1->ShowStoredText(ToWidgetText(shown.SenderNumber));
    Edit2->ShowStoredText(ToWidgetText(shown.SpoolPath));
    Edit3->ShowStoredText(ToWidgetText(shown.LogFileName));
    Edit4->ShowStoredText(ToWidgetText(shown.Signature));
    CheckBox1->setChecked(shown.AlwaysSendNow);
}

// The name check comes before the first assignment, so a refused name such as "log/sms.txt" leaves
// SettingsRecord untouched and the window open for a correction.
void TForm5::BitBtn2OnClick() {
    ClearFailure(this);
    // A name kept from an older file may still hold a path, which the
    // gateway would refuse.
    if (Edit3->text().contains(QLatin1Char('/')) || Edit3->text().contains(QLatin1Char('\\'))) {
        ReportRefusal(this, QString::fromUtf8("Log-Datei ohne Pfad angeben: / und \\ sind nicht erlaubt"));
        return;
    }
    SettingsRecord.SenderNumber = FromWidgetText(Edit1->text());
    SettingsRecord.SpoolPath = FromWidgetText(Edit2->text());
    SettingsRecord.LogFileName = FromWidgetText(Edit3->text());
    SettingsRecord.Signature = FromWidgetText(Edit4->text());
    SettingsRecord.AlwaysSendNow = CheckBox1->isChecked();
    // A new signature changes what an open send-time dialog would send.
    Form1->ShowPendingInSendTimeDialog();
    bool tookIn = false;
    // The record is filled before this call, so the new settings apply in this run even when
    // saving fails.
    const FileError error = SaveConfig(&tookIn);
    if (error != FileError::None) {
        // The settings hold in memory; the dialog stays open for another try.
        ReportFailure(this, FailureText("Einstellungen nicht gespeichert", error));
        return;
    }
    if (tookIn) {
        // Settings another desktop saved meanwhile, and not changed here,
        // were kept: the fields show them at the next opening.
        Form5OnCreate();
        // The settings taken in may include another signature than the one just shown, so the
        // pending message is put together again.
        Form1->ShowPendingInSendTimeDialog();
        Form1->SetStatus(QString::fromUtf8("Einstellungen gespeichert und abgeglichen"));
    } else {
        Form1->SetStatus(QString::fromUtf8("Einstellungen gespeichert"));
    }
    hide();
}

void TForm5::BitBtn1OnClick() {
    ClearFailure(this);
    hide();
}
