/*
 * Builds the main window and carries a message from typing to its reported fate. The text field
 * and the chosen address line feed the shared values MessageText and Recipient; Send checks them,
 * adds the signature and either writes the job at once or leaves the shared values to the
 * send-time dialog. A written job is handed to sentJobs_, and Timer1 looks at its fate until no
 * job is open. The status line serves both the user's own actions and the timer, and
 * failureUnseen_ decides which of them may overwrite it.
 */
#include "forms/Unit1.h"

#include "state/SharedState.h"
#include "platform/widgets/FailureReport.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/DesignWindow.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/widgets/StatusLine.h"
#include "platform/files/Random.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/WidgetText.h"
#include "platform/widgets/WindowOps.h"
#include "store/AddressBook.h"
#include "store/ConfigStore.h"
#include "store/FileHelpers.h"
#include "store/JobFields.h"
#include "store/JobWriter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include "resources/TriangleGlyph.xpm"

namespace {

constexpr int ClientWidth = 625;
constexpr int ClientHeight = 154;
constexpr int MaxClientHeight = 188; // the frame may grow to 243 pixels
// How often the status records of open jobs are read: a sent message is told
// within seconds, and a network share is asked little.
constexpr int FateLookMs = 5000;
// How long the gateway's heartbeat may stand still, while a job is open,
// before the user is told; said again every as many minutes.
constexpr int SilentMinutes = 10;

} // namespace

// The order matters: ConnectSignals needs the controls and menu entries to exist, the height below
// needs the filled menu bar, and Form1OnCreate writes to the address list and the status line.
TForm1::TForm1(const std::function<LinesAhead()> &readAddressBook) {
    SetUpDesignWindow(this, "Form1", ToWidgetText(AppTitle), WindowIcon::ProgramLargeLater,
                      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildControls();
    BuildMenu();
    ConnectSignals();

    // The menu bar takes its height from the main window, so it is added to the client area's.
    // With a menu bar of 22 pixels the window opens 176 high and may grow to 210.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedWidth(ClientWidth);
    setMinimumHeight(menuHeight + ClientHeight);
    setMaximumHeight(menuHeight + MaxClientHeight);
    resize(ClientWidth, menuHeight + ClientHeight);
    PlaceOnScreen(this, 289, 149, ClientWidth + 8, 209);

    Form1OnCreate(readAddressBook);
}

// Positions count from the parent's corner, not the window's: ListBox1 at y 16 inside Bevel1,
// itself at y 32, lies at y 48 of the client area.
void TForm1::BuildControls() {
    auto *client = CreateControl<QWidget>("ClientArea", this);
    client->resize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Edit1 = CreateControl<TextField>("Edit1", client);
    SetDesignFont(Edit1, Face::WarpSansBold, 9);
    SetColours(Edit1, Qt::black, Qt::white);
    Place(Edit1, 0, 126, 625, 22);
    Edit1->setAccessibleName(QString::fromUtf8("Nachricht"));

    Bevel1 = CreateControl<QFrame>("Bevel1", client);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Place(Bevel1, 0, 32, 625, 97);

    ListBox1 = CreateControl<AddressList>("ListBox1", Bevel1, 12);
    SetDesignFont(ListBox1, Face::SystemVio, 10);
    SetColours(ListBox1, QColor(255, 255, 0), QColor(0, 0, 0));
    Place(ListBox1, 16, 16, 257, 68);
    ListBox1->setAccessibleName(QString::fromUtf8("Adressbuch"));

    Label1 = CreateControl<QLabel>("Label1", Caption("a~n"), Bevel1);
    Place(Label1, 288, 64, 27, 20);

    ListBox2 = CreateControl<AddressList>("ListBox2", Bevel1, 16);
    Place(ListBox2, 320, 64, 284, 24);
    ListBox2->setAccessibleName(QString::fromUtf8("Empfänger"));
    ListBox2->NameItsEntry();
    // A label takes no focus itself; through the buddy its shortcut letter moves the focus to
    // ListBox2.
    Label1->setBuddy(ListBox2);

    BitBtn3 = CreateControl<QPushButton>("BitBtn3", QIcon(QPixmap(TriangleGlyph_xpm)), Caption("Nr. ~zuweisen"),
                                         Bevel1);
    BitBtn3->setIconSize(QSize(17, 17));
    Place(BitBtn3, 304, 16, 145, 30);

    BitBtn1 = CreateControl<QPushButton>("BitBtn1", Caption("~Senden"), client);
    Place(BitBtn1, 512, 0, 100, 30);

    BitBtn2 = CreateControl<QPushButton>("BitBtn2", Caption("E~xit"), client);
    Place(BitBtn2, 16, 0, 100, 30);

    Label2 = CreateControl<StatusLine>("Label2", client);
    Label2->setAlignment(Qt::AlignCenter);
    SetDesignFont(Label2, Face::WarpSansBold, 9);
    Place(Label2, 128, 0, 369, 20);

    // Created idle. ShowJobWritten starts it with the first job to follow, and Timer1OnTimer stops
    // it again.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    FitCaptions(this);
    // Each call puts its second control right behind its first, so the calls must follow the chain
    // from front to back. Without them BitBtn1 would come before BitBtn2, as it was created
    // earlier.
    setTabOrder(Edit1, ListBox1);
    setTabOrder(ListBox1, ListBox2);
    setTabOrder(ListBox2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
}

void TForm1::BuildMenu() {
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Set before any menu is added, because the helper below copies the bar's font into each menu.
    SetDesignFont(MainMenu1, Face::WarpSansBold, 9);

    const auto menu = [MainMenu1](const char *designName, const char *caption) {
        QMenu *created = MainMenu1->addMenu(Caption(caption));
        created->setObjectName(QString::fromLatin1(designName));
        created->setFont(MainMenu1->font());
        return created;
    };
    const auto entry = [](QMenu *parent, const char *designName, const char *caption) {
        QAction *action = parent->addAction(Caption(caption));
        action->setObjectName(QString::fromLatin1(designName));
        return action;
    };

    MenuItem1 = menu("MenuItem1", "~Main");
    MenuItem2 = entry(MenuItem1, "MenuItem2", "~Adressbuch");
    MenuItem9 = entry(MenuItem1, "MenuItem9", "~Einstellungen");
    MenuItem10 = entry(MenuItem1, "MenuItem10", "E~xit");

    MenuItem3 = menu("MenuItem3", "~Aktion");
    MenuItem4 = entry(MenuItem3, "MenuItem4", "~Senden");
    MenuItem5 = entry(MenuItem3, "MenuItem5", "~Löschen");

    MenuItem6 = menu("MenuItem6", "~Hilfe");
    MenuItem7 = entry(MenuItem6, "MenuItem7", "~Hilfe");
    MenuItem7->setEnabled(false);
    MenuItem8 = entry(MenuItem6, "MenuItem8", "Ü~ber...");
}

void TForm1::ConnectSignals() {
    // The lambda holds this window's address, so it may be called only while the window lives.
    // What arrives this way passes through SetStatus and therefore also ends the hold of an unseen
    // failure.
    SetStatusLine(this, [this](const QString &text) { SetStatus(text); });
    PressButtonsWithEnter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1OnChange);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1OnTimer);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3OnClick);
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TForm1::ListBox1OnDblClick);
    connect(ListBox1, &AddressList::ReturnPressed, this, &TForm1::BitBtn3OnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2OnClick);
    connect(MenuItem2, &QAction::triggered, this, &TForm1::MenuItem2OnClick);
    connect(MenuItem9, &QAction::triggered, this, &TForm1::MenuItem9OnClick);
    connect(MenuItem10, &QAction::triggered, this, &TForm1::MenuItem10OnClick);
    connect(MenuItem4, &QAction::triggered, this, &TForm1::MenuItem4OnClick);
    connect(MenuItem5, &QAction::triggered, this, &TForm1::MenuItem5OnClick);
    connect(MenuItem8, &QAction::triggered, this, &TForm1::MenuItem8OnClick);
}

// Loads address book and settings and gathers what went wrong into one status text, since a second
// SetStatus would replace the first. Each fault that has a cause is also logged on its own.
void TForm1::Form1OnCreate(const std::function<LinesAhead()> &readAddressBook) {
    Randomize();
    ListBox1->SetLinesAhead(readAddressBook());
    // Whatever made a file that is there unusable is said, each after the other.
    QStringList said;
    if (AddressBookWasTooLarge()) {
        said.append(AddressBookTooLargeText());
        LogFailure(AddressBookTooLargeText());
    } else if (const FileError book = WhyAddressBookUnusable(); book != FileError::None) {
        said.append(FailureText("Adressbuch nicht geladen", book));
        LogFailure(said.back());
    }
    if (!LoadConfig()) {
        QString check = QString::fromUtf8(" Einstellungen prüfen !");
        // Without a known cause the user is only asked to check the settings, and nothing is
        // logged.
        if (const FileError config = WhyConfigUnusable(); config != FileError::None) {
            check += QStringLiteral(" (") + FailureText("config", config) + QStringLiteral(")");
            LogFailure(check.trimmed());
        }
        // Put in front, so the hint about the settings comes before an address book fault, though
        // it is found later.
        said.prepend(check);
    }
    if (!said.isEmpty())
        SetStatus(said.join(QStringLiteral(" / ")));
}

void TForm1::ShowAddressBookTooLarge() {
    SetStatus(AddressBookTooLargeText());
    LogFailure(AddressBookTooLargeText());
}

void TForm1::Edit1OnChange() {
    // Counts UTF-16 units, so an emoji beyond the basic plane counts as two. The type holds up to
    // 32767, which is also QLineEdit's default length limit.
    MessageLength = static_cast<qint16>(Edit1->text().size());
    if (MessageLength > 0)
        setWindowTitle(ToWidgetText(AppTitle + " (" + LeadingZero(static_cast<std::uint16_t>(MessageLength)) + ")"));
    else
        setWindowTitle(ToWidgetText(AppTitle));
    // Typing counts as having seen the last message: this empties the line and lets later good
    // news appear again.
    SetStatus(QString());
    ShowPendingInSendTimeDialog();
}

// Takes over the selected line whole as the recipient, replacing the earlier one in ListBox2. With
// nothing selected, the earlier recipient stays in force and only the status line is emptied.
void TForm1::ChooseRecipient() {
    const int selected = ListBox1->SelectedIndex();
    if (selected < 0) {
        SetStatus(QString());
        return;
    }
    const ShortString line = ListBox1->Line(selected);
    ListBox2->Clear();
    ListBox2->Append(line);
    Recipient = line;
    // Said in the status line, so that a screen reader speaks the choice too.
    SetStatus(QString::fromUtf8("Empfänger: ") + ToWidgetText(line));
    ShowPendingInSendTimeDialog();
}

void TForm1::ShowPendingInSendTimeDialog() {
    // IsBuilt is asked first, so that Form4 is not reached through before it has been built.
    if (Form4.IsBuilt() && Form4->isVisible())
        Form4->ShowPending();
}

void TForm1::BitBtn3OnClick() { ChooseRecipient(); }

void TForm1::ListBox1OnDblClick() { ChooseRecipient(); }

// Nothing is cleared on a refusal, so the user can correct the input and send again.
void TForm1::Send() {
    MessageText = FromWidgetText(Edit1->text());
    if (Recipient.empty() || MessageText.empty()) {
        SetStatus(QString::fromUtf8("SMS Text oder Adressat fehlt."));
        return;
    }
    if (RefuseOverlongJob(this))
        return;
    // Added only after the check for an empty message, so a signature alone is never sent.
    // MessageText is taken afresh from Edit1 on each call, so sending again does not add the
    // signature twice.
    MessageText = MessageText + SettingsRecord.Signature;
    if (SettingsRecord.AlwaysSendNow) {
        // A time left over from an earlier job must not delay this one.
        ScheduleTime = "";
        const FileError error = WriteJob();
        if (error == FileError::None)
            ShowJobWritten();
        else
            ShowJobFailed(this, error);
        return;
    }
    OpenWindow(Form4);
    Form4->ShowPending();
}

// Returns true once it has told the user, and the caller must then stop. The message is measured
// from Edit1, not from MessageText, which already carries the signature while the send-time dialog
// is open.
bool TForm1::RefuseOverlongJob(QWidget *window) {
    const auto overrun = JobLineOverrun(FromWidgetText(Edit1->text()).size());
    if (!overrun)
        return false;
    const char *what = "SMS";
    switch (overrun->line) {
    case JobLine::Message:
        break;
    case JobLine::Sender:
        what = "Absender";
        break;
    case JobLine::Recipient:
        what = "Empfänger";
        break;
    case JobLine::LogFile:
        what = "Log-Datei";
        break;
    }
    // A message 12 characters over reads "SMS zu lang: 12 Zeichen zu viel".
    ReportRefusal(window, QString::fromUtf8("%1 zu lang: %2 Zeichen zu viel")
                              .arg(QString::fromUtf8(what))
                              .arg(overrun->by));
    return true;
}

void TForm1::BitBtn1OnClick() { Send(); }

void TForm1::MenuItem4OnClick() { Send(); }

// Clearing a filled Edit1 runs Edit1OnChange, which resets MessageLength and empties the status
// line. Callers must therefore set their own status text afterwards. An already empty Edit1 sends
// no signal.
void TForm1::ClearInputs() {
    Edit1->clear();
    setWindowTitle(ToWidgetText(AppTitle));
    ListBox2->Clear();
    Recipient = "";
    ShowPendingInSendTimeDialog();
}

void TForm1::ShowJobWritten() {
    // Must come before ClearInputs, which empties both ListBox2 and Recipient.
    sentJobs_.Add(SettingsRecord.SpoolPath, JobFileName, ListBox2->Count() > 0 ? ListBox2->Line(0) : Recipient);
    // A running timer is left alone, because start would begin its interval anew: jobs sent every
    // four seconds would put off the five-second look again and again.
    if (!Timer1->isActive())
        Timer1->start(FateLookMs);
    ClearInputs();
    SetStatus(ToWidgetText("Sendeauftrag erstellt. (" + JobFileName + ")"));
    // Ready for the next message, whichever window the job was sent from.
    activateWindow();
    Edit1->setFocus();
}

// The inputs stay as they are, so the same job can be tried again.
void TForm1::ShowJobFailed(QWidget *window, FileError error) {
    ReportFailure(window, JobFailureText(error));
}

void TForm1::MenuItem5OnClick() {
    ClearInputs();
    SetStatus(QString::fromUtf8("Eingaben gelöscht"));
}

void TForm1::MenuItem2OnClick() { OpenWindow(Form6); }

void TForm1::MenuItem9OnClick() {
    OpenWindow(Form5);
    // This is Form5's own Edit1, not the message field of this window.
    Form5->Edit1->setFocus();
}

void TForm1::MenuItem8OnClick() { OpenWindow(Form2); }

void TForm1::MenuItem10OnClick() { EndProgram(); }

void TForm1::BitBtn2OnClick() { EndProgram(); }

// For messages that answer something the user did. It releases the line from an unseen failure, so
// the timer's messages go to Label2 directly instead.
void TForm1::SetStatus(const QString &text) {
    failureUnseen_ = false;
    Label2->Show(text);
}

// Fates come first: a failure shown in this round sets failureUnseen_ and so keeps the gateway
// warning from covering it. Once no job is open the timer stops until the next job is written.
void TForm1::Timer1OnTimer() {
    for (const FateNotice &notice : sentJobs_.Look())
        ShowFate(notice);
    if (const auto silent = sentJobs_.GatewaySilentFor()) {
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(*silent).count();
        // Rounded down to whole steps of ten, so 27 minutes read as 20. The text thus stays the
        // same between steps, and the comparison below keeps it from being shown anew at each
        // look.
        const QString text = QString::fromUtf8("Gateway antwortet nicht seit %1 Min.")
                                 .arg(minutes / SilentMinutes * SilentMinutes);
        if (minutes >= SilentMinutes && !failureUnseen_ && Label2->text() != text)
            Label2->Show(text);
    }
    if (!sentJobs_.Open())
        Timer1->stop();
}

void TForm1::ShowFate(const FateNotice &notice) {
    const QString who = ToWidgetText(notice.who);
    const QString at = QDateTime::fromSecsSinceEpoch(notice.when).toString(QStringLiteral("HH:mm"));
    const QString reason = ToWidgetText(notice.reason);
    QString text;
    bool failure = false;
    switch (notice.state) {
    // Not final yet, so there is nothing to tell.
    case JobState::Waiting:
    case JobState::HandedOver:
        return;
    case JobState::Sent:
        // Both values go into one arg call, so a "%2" within the recipient's name is not taken for
        // a place marker.
        text = QString::fromUtf8("SMS an %1 gesendet (%2)").arg(who, at);
        break;
    case JobState::Delivered:
        text = QString::fromUtf8("SMS an %1 zugestellt (%2)").arg(who, at);
        break;
    case JobState::Unknown:
        text = QString::fromUtf8("SMS an %1: Zustellung unbekannt").arg(who);
        break;
    case JobState::Failed:
        text = QString::fromUtf8("SMS an %1 nicht gesendet: %2").arg(who, reason);
        failure = true;
        break;
    case JobState::NotDelivered:
        text = QString::fromUtf8("SMS an %1 nicht zugestellt: %2").arg(who, reason);
        failure = true;
        break;
    }
    // Good news never covers a failure the user has not acted upon yet.
    if (failureUnseen_ && !failure)
        return;
    // Not through SetStatus, which would reset failureUnseen_. A further failure does replace the
    // one shown.
    Label2->Show(text);
    if (failure) {
        failureUnseen_ = true;
        // The window manager marks the window for attention, where the user
        // is busy elsewhere.
        QApplication::alert(this);
    }
}

QString TForm1::Status() const { return Label2->text(); }

// Quits explicitly, because Qt by itself ends the program only with the last visible window, and
// others may still be open.
void TForm1::closeEvent(QCloseEvent *event) {
    event->accept();
    QCoreApplication::quit();
}
