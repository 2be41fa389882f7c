#include "forms/Unit2.h"

#include "forms/Unit1.h"
#include "app/SharedState.h"
#include "platform/widgets/Caption.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Placement.h"
#include "platform/widgets/WindowOps.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "resources/ExclamationMark.xpm"
#include "resources/ExitDoor.xpm"

namespace {

QLabel *TextLabel(QWidget *parent, const char *objectName, const char *text) {
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

} // namespace

TForm2::TForm2() : QWidget(Form1, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    // Controls without a font of their own take the design's window font,
    // whatever the desktop's font is, so the fixed layout holds.
    SetDesignFont(this, Face::WarpSans, 9);
    setWindowTitle(Caption("Über Quirlpost"));
    // A title bar without system menu, minimise or maximise button; the window's
    // own button closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The platform's default icon, not the main window's.
    setWindowIcon(QIcon());
    setFixedSize(359, 95);
    // Its own light background with black text, so the labels (the teal version
    // line too) stay readable in a dark desktop theme.
    SetColours(this, QColor(255, 255, 255), QColor(0, 0, 0));
    CentreOnScreen(this, 367, 127);

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(QIcon(QPixmap(ExitDoor_xpm)));
    BitBtn1->setIconSize(QSize(20, 20));
    BitBtn1->setAccessibleName(QString::fromUtf8("Schließen"));
    BitBtn1->setToolTip(QString::fromUtf8("Schließen"));
    Place(BitBtn1, 0, 0, 49, 30);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(ExclamationMark_xpm));
    Image2->setScaledContents(true);
    Place(Image2, 16, 48, 33, 33);

    Label1 = TextLabel(this, "Label1", "Autor:");
    SetDesignFont(Label1, Face::WarpSans, 9);
    Place(Label1, 82, 65, 49, 17);

    Label3 = TextLabel(this, "Label3", "Max Muster");
    SetDesignFont(Label3, Face::WarpSansBold, 9);
    Place(Label3, 130, 65, 97, 20);

    Label7 = TextLabel(this, "Label7", "Version 1.0");
    SetDesignFont(Label7, Face::WarpSansBold, 9);
    SetTextColour(Label7, QColor(0, 128, 128));
    Place(Label7, 274, 65, 81, 20);

    Label2 = TextLabel(this, "Label2", "Kontakt:");
    SetDesignFont(Label2, Face::WarpSans, 9);
    Place(Label2, 66, 30, 49, 20);

    Label4 = TextLabel(this, "Label4", "max@example.org / 2:240/99");
    SetDesignFont(Label4, Face::WarpSansBold, 9);
    Place(Label4, 130, 30, 225, 20);

    Label5 = TextLabel(this, "Label5", "Quirlpost ist Freeware.");
    Place(Label5, 66, 5, 289, 20);

    for (QLabel *label : findChildren<QLabel *>())
        label->setFocusPolicy(Qt::NoFocus);

    FitCaptions(this);
    CloseWithEscape(this, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1OnClick);
}

void TForm2::BitBtn1OnClick() { Form2->hide(); }
