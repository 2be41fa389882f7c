#include "forms/Unit4.h"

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
#include "store/FileHelpers.h"
#include "store/JobWriter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString DesignCaption() { return Caption("Sendebestätigung"); }

// An editable box whose list holds `count` two-digit values in steps of `step`;
// its text starts empty and typed text passes the text-field filter.
QComboBox *TimeBox(QWidget *parent, const char *objectName, int count, int step) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    // Giving the box its line edit makes it editable.
    box->setLineEdit(new TextField(box));
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(ToWidgetText(LeadingZero(static_cast<std::uint16_t>(i * step))));
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

// Names the box and the field inside it, which takes the focus.
void SetAccessibleName(QComboBox *box, const char *name) {
    box->setAccessibleName(QString::fromUtf8(name));
    box->lineEdit()->setAccessibleName(QString::fromUtf8(name));
}

QRadioButton *RadioButton(QWidget *parent, const char *objectName, const char *caption) {
    auto *button = new QRadioButton(Caption(caption), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

} // namespace

TForm4::TForm4() : QWidget(Form1, Qt::Window) {
    setObjectName(QStringLiteral("Form4"));
    // Controls without a font of their own take the design's window font,
    // whatever the desktop's font is, so the fixed layout holds.
    SetDesignFont(this, Face::WarpSans, 9);
    setWindowTitle(DesignCaption());
    setWindowIcon(ProgramIcon());
    resize(358, 177);
    PlaceOnScreen(this, 579, 53, 366, 209);

    RadioGroup1 = new QGroupBox(Caption("Wann senden ?"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    SetDesignFont(RadioGroup1, Face::SystemVio, 10);
    Place(RadioGroup1, 2, 35, 353, 42);

    RadioButton1 = RadioButton(RadioGroup1, "RadioButton1", "Sofort");
    Place(RadioButton1, 18, 6, 81, 20);
    RadioButton2 = RadioButton(RadioGroup1, "RadioButton2", "18:00");
    Place(RadioButton2, 125, 6, 65, 20);
    RadioButton3 = RadioButton(RadioGroup1, "RadioButton3", "um");
    Place(RadioButton3, 213, 6, 42, 20);
    RadioButton1->setChecked(true);

    ComboBox1 = TimeBox(RadioGroup1, "ComboBox1", 24, 1);
    Place(ComboBox1, 258, 8, 44, 18);
    SetAccessibleName(ComboBox1, "Stunde");
    ComboBox2 = TimeBox(RadioGroup1, "ComboBox2", 12, 5);
    Place(ComboBox2, 300, 8, 44, 18);
    SetAccessibleName(ComboBox2, "Minute");

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QString::fromUtf8("Nachricht"));
    SetDesignFont(Memo1, Face::WarpSansBold, 9);
    SetColours(Memo1, QColor(204, 204, 204), QColor(255, 0, 0));
    Place(Memo1, 0, 80, 353, 88);

    BitBtn1 = new QPushButton(Caption("Zurück"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Place(BitBtn1, 0, 1, 164, 30);

    BitBtn2 = new QPushButton(Caption("Go!"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Place(BitBtn2, 195, 1, 161, 30);

    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Memo1);
    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    CloseWithEscape(this, BitBtn1);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TForm4::ComboBox1OnChange);
    connect(ComboBox2, &QComboBox::currentTextChanged, this, &TForm4::ComboBox2OnChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm4::BitBtn2OnClick);
}

void TForm4::ComboBox2OnChange() { RadioButton3->setChecked(true); }

void TForm4::ComboBox1OnChange() { RadioButton3->setChecked(true); }

void TForm4::BitBtn2OnClick() {
    ClearFailure(this, DesignCaption());
    // The recipient may have been cleared in the main window while this dialog
    // was open; a job without one would never reach anybody.
    if (Recipient.empty()) {
        Form1->SetStatus(QString::fromUtf8("SMS Text oder Adressat fehlt."));
        return;
    }
    MessageText = FromWidgetText(Form1->Edit1->text()) + SettingsRecord.Signature;
    if (RadioButton1->isChecked())
        ScheduleTime = "";
    else if (RadioButton2->isChecked())
        ScheduleTime = "18:00";
    else
        ScheduleTime =
            FromWidgetText(ComboBox1->currentText()) + ":" + FromWidgetText(ComboBox2->currentText());

    const FileError error = WriteJob();
    if (error != FileError::None) {
        Form1->ShowJobFailed(this, DesignCaption(), error);
        return;
    }
    Memo1->clear();
    Form1->ShowJobWritten();
    hide();
}

void TForm4::BitBtn1OnClick() {
    ClearFailure(this, DesignCaption());
    Memo1->clear();
    hide();
}
