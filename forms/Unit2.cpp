#include "forms/Unit2.h"

#include "forms/Unit1.h"
#include "state/SharedState.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/DesignWindow.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/widgets/WindowOps.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "resources/ExclamationMark.xpm"
#include "resources/ExitDoor.xpm"

TForm2::TForm2() : QWidget(Form1, Qt::Dialog) {
    // A title bar without system menu, minimise or maximise button; the window's
    // own button closes it.
    SetUpDesignWindow(this, "Form2", Caption("Über Quirlpost"), WindowIcon::PlatformDefault,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(359, 95);
    // Its own light background with black text, so the labels (the teal version
    // line too) stay readable in a dark desktop theme.
    SetColours(this, QColor(255, 255, 255), QColor(0, 0, 0));
    CentreOnScreen(this, 367, 127);
    BuildControls();
    ConnectSignals();
}

void TForm2::BuildControls() {
    BitBtn1 = CreateControl<QPushButton>("BitBtn1", this);
    BitBtn1->setIcon(QIcon(QPixmap(ExitDoor_xpm)));
    BitBtn1->setIconSize(QSize(20, 20));
    BitBtn1->setAccessibleName(QString::fromUtf8("Schließen"));
    BitBtn1->setToolTip(QString::fromUtf8("Schließen"));
    BitBtn1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    Place(BitBtn1, 0, 0, 49, 30);

    Image2 = CreateControl<QLabel>("Image2", this);
    Image2->setPixmap(QPixmap(ExclamationMark_xpm));
    Image2->setScaledContents(true);
    Place(Image2, 16, 48, 33, 33);

    Label1 = CreateControl<QLabel>("Label1", QString::fromUtf8("Autor:"), this);
    Place(Label1, 82, 65, 49, 17);

    Label3 = CreateControl<QLabel>("Label3", QString::fromUtf8("Max Muster"), this);
    SetDesignFont(Label3, Face::WarpSansBold, 9);
    Place(Label3, 130, 65, 97, 20);

    Label7 = CreateControl<QLabel>("Label7", QString::fromUtf8("Version 1.0"), this);
    SetDesignFont(Label7, Face::WarpSansBold, 9);
    SetTextColour(Label7, QColor(0, 128, 128));
    Place(Label7, 274, 65, 81, 20);

    Label2 = CreateControl<QLabel>("Label2", QString::fromUtf8("Kontakt:"), this);
    Place(Label2, 66, 30, 49, 20);

    Label4 = CreateControl<QLabel>("Label4", QString::fromUtf8("max@example.org / 2:240/99"), this);
    SetDesignFont(Label4, Face::WarpSansBold, 9);
    Place(Label4, 130, 30, 225, 20);

    Label5 = CreateControl<QLabel>("Label5", QString::fromUtf8("Quirlpost ist Freeware."), this);
    Place(Label5, 66, 5, 289, 20);

    // The texts cannot take the focus; a screen reader reads them all, in the
    // order they are read on the screen, as the window's description.
    QStringList texts;
    for (QLabel *label : {Label7, Label1, Label3, Label2, Label4, Label5}) {
        label->setFocusPolicy(Qt::NoFocus);
        texts.append(label->text());
    }
    setAccessibleDescription(texts.join(QLatin1Char(' ')));
    FitCaptions(this);
}

void TForm2::ConnectSignals() {
    CloseWithEscape(this, BitBtn1);
    PressButtonsWithEnter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1OnClick);
}

void TForm2::BitBtn1OnClick() { Form2->hide(); }
