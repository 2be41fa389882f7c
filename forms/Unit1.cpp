#include "forms/Unit1.h"

#include "app/SharedState.h"
#include "platform/widgets/FailureReport.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/files/Random.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/WidgetText.h"
#include "platform/widgets/WindowOps.h"
#include "store/AddressBook.h"
#include "store/ConfigStore.h"
#include "store/FileHelpers.h"
#include "store/JobWriter.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include "resources/TriangleGlyph.xpm"

namespace {

constexpr int ClientWidth = 625;
constexpr int ClientHeight = 154;
constexpr int MaxClientHeight = 188; // the frame may grow to 243 pixels

} // namespace

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    // Controls without a font of their own take the design's window font,
    // whatever the desktop's font is, so the fixed layout holds.
    SetDesignFont(this, Face::WarpSans, 9);
    setWindowTitle(ToWidgetText(AppTitle));
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildControls();
    BuildMenu();
    SetStatusLine(this, [this](const QString &text) { SetStatus(text); });

    const int menuHeight = menuBar()->sizeHint().height();
    setFixedWidth(ClientWidth);
    setMinimumHeight(menuHeight + ClientHeight);
    setMaximumHeight(menuHeight + MaxClientHeight);
    resize(ClientWidth, menuHeight + ClientHeight);
    PlaceOnScreen(this, 289, 149, ClientWidth + 8, 209);

    Form1OnCreate();
}

void TForm1::BuildControls() {
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->resize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Edit1 = new TextField(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SetDesignFont(Edit1, Face::WarpSansBold, 9);
    SetColours(Edit1, Qt::black, Qt::white);
    Place(Edit1, 0, 126, 625, 22);
    Edit1->setAccessibleName(QString::fromUtf8("Nachricht"));

    Bevel1 = new QFrame(client);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Place(Bevel1, 0, 32, 625, 97);

    ListBox1 = new AddressList(Bevel1, 12);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    SetDesignFont(ListBox1, Face::SystemVio, 10);
    SetColours(ListBox1, QColor(255, 255, 0), QColor(0, 0, 0));
    Place(ListBox1, 16, 16, 257, 68);
    ListBox1->setAccessibleName(QString::fromUtf8("Adressbuch"));

    Label1 = new QLabel(QStringLiteral("an"), Bevel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, 288, 64, 27, 20);

    ListBox2 = new AddressList(Bevel1, 16);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    Place(ListBox2, 320, 64, 284, 24);
    ListBox2->setAccessibleName(QString::fromUtf8("Empfänger"));
    Label1->setBuddy(ListBox2);

    BitBtn3 = new QPushButton(QIcon(QPixmap(TriangleGlyph_xpm)), Caption("Nr. zuweisen"), Bevel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setIconSize(QSize(17, 17));
    Place(BitBtn3, 304, 16, 145, 30);

    BitBtn1 = new QPushButton(Caption("Senden"), client);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Place(BitBtn1, 512, 0, 100, 30);

    BitBtn2 = new QPushButton(Caption("Exit"), client);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Place(BitBtn2, 16, 0, 100, 30);

    Label2 = new QLabel(client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    SetDesignFont(Label2, Face::WarpSansBold, 9);
    Place(Label2, 128, 0, 369, 20);
    Label2->setAccessibleName(QString::fromUtf8("Status"));

    FitCaptions(this);

    setTabOrder(Edit1, ListBox1);
    setTabOrder(ListBox1, ListBox2);
    setTabOrder(ListBox2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1OnChange);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3OnClick);
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TForm1::ListBox1OnDblClick);
    connect(ListBox1, &AddressList::ReturnPressed, this, &TForm1::BitBtn3OnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1OnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2OnClick);
}

void TForm1::BuildMenu() {
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    SetDesignFont(MainMenu1, Face::WarpSansBold, 9);

    const auto entry = [this](QMenu *menu, const char *objectName, const char *caption,
                              void (TForm1::*handler)()) {
        QAction *action = menu->addAction(Caption(caption));
        action->setObjectName(QString::fromLatin1(objectName));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    MenuItem1 = MainMenu1->addMenu(Caption("~Main"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = entry(MenuItem1, "MenuItem2", "Adressbuch", &TForm1::MenuItem2OnClick);
    MenuItem9 = entry(MenuItem1, "MenuItem9", "Einstellungen", &TForm1::MenuItem9OnClick);
    MenuItem10 = entry(MenuItem1, "MenuItem10", "E~xit", &TForm1::MenuItem10OnClick);

    MenuItem3 = MainMenu1->addMenu(Caption("~Aktion"));
    MenuItem3->setObjectName(QStringLiteral("MenuItem3"));
    MenuItem4 = entry(MenuItem3, "MenuItem4", "~Senden", &TForm1::MenuItem4OnClick);
    MenuItem5 = entry(MenuItem3, "MenuItem5", "~Löschen", &TForm1::MenuItem5OnClick);

    MenuItem6 = MainMenu1->addMenu(Caption("~Hilfe"));
    MenuItem6->setObjectName(QStringLiteral("MenuItem6"));
    MenuItem7 = MenuItem6->addAction(Caption("~Hilfe"));
    MenuItem7->setObjectName(QStringLiteral("MenuItem7"));
    MenuItem7->setEnabled(false);
    MenuItem8 = entry(MenuItem6, "MenuItem8", "Ü~ber...", &TForm1::MenuItem8OnClick);

    for (QMenu *menu : {MenuItem1, MenuItem3, MenuItem6})
        menu->setFont(MainMenu1->font());
}

void TForm1::Form1OnCreate() {
    Randomize();
    if (auto entries = LoadAddressBook())
        ListBox1->SetLines(std::move(*entries));
    const bool tooLarge = AddressBookWasTooLarge();
    if (tooLarge) {
        SetStatus(AddressBookTooLargeText());
        LogFailure(AddressBookTooLargeText());
    }
    if (!LoadConfig())
        SetStatus(QString::fromUtf8(" Einstellungen prüfen !") +
                  (tooLarge ? QStringLiteral(" / ") + AddressBookTooLargeText() : QString()));
}

void TForm1::Edit1OnChange() {
    MessageLength = static_cast<qint16>(Edit1->text().size());
    if (MessageLength > 0)
        setWindowTitle(ToWidgetText(AppTitle + " (" + LeadingZero(static_cast<std::uint16_t>(MessageLength)) + ")"));
    else
        setWindowTitle(ToWidgetText(AppTitle));
    SetStatus(QString());
}

void TForm1::ChooseRecipient() {
    const int selected = ListBox1->SelectedIndex();
    if (selected >= 0) {
        const ShortString line = ListBox1->Line(selected);
        ListBox2->Clear();
        ListBox2->Append(line);
        Recipient = line;
    }
    SetStatus(QString());
}

void TForm1::BitBtn3OnClick() { ChooseRecipient(); }

void TForm1::ListBox1OnDblClick() { ChooseRecipient(); }

void TForm1::Send() {
    MessageText = FromWidgetText(Edit1->text());
    if (Recipient.empty() || MessageText.empty()) {
        SetStatus(QString::fromUtf8("SMS Text oder Adressat fehlt."));
        return;
    }
    MessageText = MessageText + SettingsRecord.Signature;
    if (SettingsRecord.AlwaysSendNow) {
        ScheduleTime = "";
        const FileError error = WriteJob();
        if (error == FileError::None)
            ShowJobWritten();
        else
            ShowJobFailed(this, windowTitle(), error);
        return;
    }
    OpenWindow(Form4);
    Form4->Memo1->appendPlainText(
        ToWidgetText(FromWidgetText(Edit1->text()) + SettingsRecord.Signature));
}

void TForm1::BitBtn1OnClick() { Send(); }

void TForm1::MenuItem4OnClick() { Send(); }

void TForm1::ClearInputs() {
    Edit1->clear();
    setWindowTitle(ToWidgetText(AppTitle));
    ListBox2->Clear();
    Recipient = "";
}

void TForm1::ShowJobWritten() {
    ClearInputs();
    SetStatus(ToWidgetText("Sendeauftrag erstellt. (" + JobFileName + ")"));
}

void TForm1::ShowJobFailed(QWidget *window, const QString &caption, FileError error) {
    ReportFailure(window, caption, FailureText("Sendeauftrag nicht erstellt", error));
}

void TForm1::MenuItem5OnClick() {
    ClearInputs();
    SetStatus(QString::fromUtf8("Eingaben gelöscht"));
}

void TForm1::MenuItem2OnClick() { OpenWindow(Form6); }

void TForm1::MenuItem9OnClick() { OpenWindow(Form5); }

void TForm1::MenuItem8OnClick() { OpenWindow(Form2); }

void TForm1::MenuItem10OnClick() { EndProgram(); }

void TForm1::BitBtn2OnClick() { EndProgram(); }

void TForm1::SetStatus(const QString &text) {
    Label2->setText(text);
    // The status line keeps the name "Status"; its text is the description,
    // and a screen reader hears of each change.
    Label2->setAccessibleDescription(text);
    QAccessibleEvent changed(Label2, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void TForm1::closeEvent(QCloseEvent *event) {
    event->accept();
    QCoreApplication::quit();
}
