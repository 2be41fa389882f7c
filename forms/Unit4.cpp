#include "forms/Unit4.h"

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
#include "store/FileHelpers.h"
#include "store/JobFields.h"
#include "store/JobWriter.h"
#include "job/SendTime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <ctime>

namespace {

// An editable box whose list holds `count` two-digit values in steps of `step`;
// its text starts empty and typed text passes the text-field filter.
QComboBox *TimeBox(QWidget *parent, const char *designName, int count, int step) {
    auto *box = CreateControl<QComboBox>(designName, parent);
    // Giving the box its line edit makes it editable.
    box->setLineEdit(new TextField(box));
    // Without this, a typed value confirmed with Enter would join the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // setLineEdit installs a default completer that would extend a typed 1 to 10, so it is removed
    // here, after the line edit is in place.
    box->setCompleter(nullptr);
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(ToWidgetText(LeadingZero(static_cast<std::uint16_t>(i * step))));
    box->addItems(items);
    // Adding items to an empty box selects the first one; the selection and the text are cleared
    // so that no time is preset.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

// Names the box and the field inside it, which takes the focus.
void SetAccessibleName(QComboBox *box, const char *name) {
    box->setAccessibleName(QString::fromUtf8(name));
    box->lineEdit()->setAccessibleName(QString::fromUtf8(name));
}

// How often an open dialog looks whether what it said of the departure still holds.
constexpr int DepartureRefreshMs = 5 * 1000;

// When a job with the send time `time` ("HH:MM", or empty for at once),
// written now, will go: "Versand sofort", "Versand heute um 18:00",
// "Versand morgen um 07:30".
QString DepartureText(const ShortString &time) {
    const std::time_t now = std::time(nullptr);
    const auto at = ParseSendTime(time.bytes());
    const std::time_t due = at ? DueTime(now, at, now) : now;
    if (due <= now)
        return QString::fromUtf8("Versand sofort");
    std::tm today{}, then{};
    localtime_r(&now, &today);
    localtime_r(&due, &then);
    char clock[8];
    std::strftime(clock, sizeof clock, "%H:%M", &then);
    const bool sameDay = today.tm_yday == then.tm_yday && today.tm_year == then.tm_year;
    return QString::fromUtf8(sameDay ? "Versand heute um " : "Versand morgen um ") + QString::fromLatin1(clock);
}

} // namespace

TForm4::TForm4() : QWidget(Form1, Qt::Dialog) {
    SetUpDesignWindow(this, "Form4", Caption("Sendebestätigung"), WindowIcon::Program);
    resize(358, 177);
    PlaceOnScreen(this, 579, 53, 366, 209);
    BuildControls();
    ConnectSignals();
    // While the dialog stays open, the time chosen is said again where the
    // status line has been emptied meanwhile (by typing in the main window),
    // and anew where a time of day has passed ("heute" may become "sofort" or
    // "morgen"); any other message stays.
    departureClock_ = new QTimer(this);
    departureClock_->setInterval(DepartureRefreshMs);
    connect(departureClock_, &QTimer::timeout, this, [this] {
        const QString status = Form1->Status();
        if (!isVisible() || RadioButton1->isChecked() || (status != shownDeparture_ && !status.isEmpty()))
            return;
        const auto time = ChosenTime();
        if (time && DepartureText(*time) != status)
            ShowDeparture();
    });
}

void TForm4::BuildControls() {
    RadioGroup1 = CreateControl<QGroupBox>("RadioGroup1", Caption("Wann senden ?"), this);
    SetDesignFont(RadioGroup1, Face::SystemVio, 10);
    Place(RadioGroup1, 2, 35, 353, 42);

    RadioButton1 = CreateControl<QRadioButton>("RadioButton1", Caption("~Sofort"), RadioGroup1);
    Place(RadioButton1, 18, 6, 81, 20);
    RadioButton2 = CreateControl<QRadioButton>("RadioButton2", Caption("~18:00"), RadioGroup1);
    Place(RadioButton2, 125, 6, 65, 20);
    RadioButton3 = CreateControl<QRadioButton>("RadioButton3", Caption("~um"), RadioGroup1);
    Place(RadioButton3, 213, 6, 42, 20);
    // The three buttons share RadioGroup1 as parent, so Qt keeps them exclusive: checking one
    // unchecks the others.
    RadioButton1->setChecked(true);

    ComboBox1 = TimeBox(RadioGroup1, "ComboBox1", 24, 1);
    Place(ComboBox1, 258, 8, 44, 18);
    SetAccessibleName(ComboBox1, "Stunde");
    ComboBox2 = TimeBox(RadioGroup1, "ComboBox2", 12, 5);
    Place(ComboBox2, 300, 8, 44, 18);
    SetAccessibleName(ComboBox2, "Minute");

    Memo1 = CreateControl<QPlainTextEdit>("Memo1", this);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QString::fromUtf8("Nachricht"));
    SetDesignFont(Memo1, Face::WarpSansBold, 9);
    SetColours(Memo1, QColor(204, 204, 204), QColor(255, 0, 0));
    Place(Memo1, 0, 80, 353, 88);

    BitBtn1 = CreateControl<QPushButton>("BitBtn1", Caption("~Zurück"), this);
    Place(BitBtn1, 0, 1, 164, 30);

    BitBtn2 = CreateControl<QPushButton>("BitBtn2", Caption("~Go!"), this);
    Place(BitBtn2, 195, 1, 161, 30);

    // Each call puts its second widget right behind its first, so the calls have to follow the
    // chain from Memo1 to BitBtn2.
    setTabOrder(Memo1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

void TForm4::ConnectSignals() {
    CloseWithEscape(this, BitBtn1);
    PressButtonsWithEnter(this);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TForm4::ComboBox1OnChange);
    connect(ComboBox2, &QComboBox::currentTextChanged, this, &TForm4::ComboBox2OnChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm4::BitBtn2OnClick);
    for (QRadioButton *choice : {RadioButton1, RadioButton2, RadioButton3})
        connect(choice, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                ShowDeparture();
        });
}

void TForm4::ComboBox2OnChange() {
    RadioButton3->setChecked(true);
    ShowDeparture();
}

void TForm4::ComboBox1OnChange() {
    RadioButton3->setChecked(true);
    ShowDeparture();
}

void TForm4::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    departureClock_->start();
    // A time kept from the last opening is said again; "Sofort" needs no word.
    if (!RadioButton1->isChecked())
        ShowDeparture();
}

void TForm4::ShowPending() {
    const ShortString text = FromWidgetText(Form1->Edit1->text());
    Memo1->setPlainText((text.empty() ? QString() : ToWidgetText(text + SettingsRecord.Signature)) +
                        QString::fromUtf8("\nAn: ") + ToWidgetText(Recipient));
}

std::optional<ShortString> TForm4::ChosenTime() const {
    if (RadioButton2->isChecked())
        return ShortString("18:00");
    if (RadioButton3->isChecked())
        return ScheduleTimeOf(FromWidgetText(ComboBox1->currentText()), FromWidgetText(ComboBox2->currentText()));
    return ShortString();
}

void TForm4::ShowDeparture() {
    const auto time = ChosenTime();
    shownDeparture_ = time ? DepartureText(*time) : QString();
    Form1->SetStatus(shownDeparture_);
}

void TForm4::BitBtn2OnClick() {
    ClearFailure(this);
    // The text or the recipient may have been cleared in the main window while
    // this dialog was open; a job without them would never reach anybody.
    if (Recipient.empty() || Form1->Edit1->text().isEmpty()) {
        Form1->SetStatus(QString::fromUtf8("SMS Text oder Adressat fehlt."));
        return;
    }
    if (Form1->RefuseOverlongJob(this))
        return;
    const auto time = ChosenTime();
    if (!time) {
        ReportRefusal(this, QString::fromUtf8("Uhrzeit ungültig: Stunde 0–23, Minute 0–59"));
        return;
    }
    // The moment the job will go has changed since it was said (a time of
    // day passed while the dialog was open): said anew, and sent only when
    // the user presses Go! again.
    if (!time->empty() && !shownDeparture_.isEmpty() && DepartureText(*time) != shownDeparture_) {
        ShowDeparture();
        return;
    }
    MessageText = FromWidgetText(Form1->Edit1->text()) + SettingsRecord.Signature;
    ScheduleTime = *time;

    const FileError error = WriteJob();
    if (error != FileError::None) {
        Form1->ShowJobFailed(this, error);
        return;
    }
    hide();
    Memo1->clear();
    shownDeparture_.clear();
    departureClock_->stop();
    Form1->ShowJobWritten();
}

void TForm4::BitBtn1OnClick() {
    ClearFailure(this);
    Memo1->clear();
    hide();
    departureClock_->stop();
    // Nothing goes at that time now.
    if (!shownDeparture_.isEmpty() && Form1->Status() == shownDeparture_)
        Form1->SetStatus(QString());
    shownDeparture_.clear();
}
