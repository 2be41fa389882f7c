// What the user sees in every window: readable colours under a dark desktop
// palette, the design font whatever the desktop font, captions and status texts
// that fit, and a main window that keeps its designed size.

#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit6.h"
#include "platform/widgets/FailureReport.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/TextField.h"
#include "support/AppFixture.h"
#include "support/DarkPalette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <cmath>

namespace {

// The application palette and font are process-wide, so what one test sets would still be in force
// for the next. Every test here therefore runs on this fixture, which puts both back afterwards.
class AppearanceTest : public AppTest {
protected:
    void TearDown() override {
        // The base class takes down its part first; only then do the palette and font change.
        // Default-constructed values carry no settings of their own, so neither the dark colours
        // nor the 14-point serif font reach a later test.
        AppTest::TearDown();
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
    }
};

// Relative luminance as the WCAG contrast rules define it: 0 for black, 1 for white. Alpha is
// ignored, so a translucent colour counts as if it were opaque.
double Luminance(const QColor &colour) {
    const auto channel = [](double c) {
        // Undoes the sRGB curve, which is linear near black and a power function above. A channel
        // at 0.5 becomes about 0.21, so averaging raw channel values would give wrong contrasts.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Names such as "BitBtn1" occur in several windows, so a failure message needs the window's name
// in front. For a window itself the same name appears twice.
std::string Name(const QWidget *widget) {
    return (widget->window()->objectName() + QLatin1Char('.') + widget->objectName()).toStdString();
}

// The caption as drawn, without the mnemonic marker.
QString Drawn(QString caption) { return caption.remove(QLatin1Char('&')); }

// The controls of `window` itself, not of the windows it owns.
template <typename Control> std::vector<Control *> ControlsOf(QWidget *window) {
    std::vector<Control *> controls;
    // The search is recursive and also matches subclasses, so asking for QWidget returns the inner
    // parts of compound controls too. The window itself is never in the result; a caller that
    // wants it must add it.
    for (Control *control : window->findChildren<Control *>())
        if (control->window() == window)
            controls.push_back(control);
    return controls;
}

// Every caption fits into its control in the control's own font.
void ExpectNoCaptionClipped(const std::vector<QWidget *> &windows, const char *when) {
    for (QWidget *window : windows) {
        for (QLabel *label : ControlsOf<QLabel>(window)) {
            if (label->text().isEmpty())
                continue;
            // Measures the text as a single line against the area inside the label's frame and
            // margins, so a caption that relies on wrapping would count as clipped.
            const int needed = label->fontMetrics().horizontalAdvance(Drawn(label->text()));
            EXPECT_LE(needed, label->contentsRect().width()) << Name(label) << " " << when;
        }
        for (QAbstractButton *button : ControlsOf<QAbstractButton>(window)) {
            if (button->text().isEmpty())
                continue;
            // The size hint includes the padding the style puts around a button's text, so the
            // width is compared without an extra allowance. Up to 8 pixels of missing height are
            // accepted: a hint of 33 passes on a button 25 high.
            EXPECT_LE(button->sizeHint().width(), button->width()) << Name(button) << " " << when;
            EXPECT_LE(button->sizeHint().height(), button->height() + 8) << Name(button) << " " << when;
        }
        for (QGroupBox *group : ControlsOf<QGroupBox>(window)) {
            const int needed = group->fontMetrics().horizontalAdvance(Drawn(group->title()));
            // The extra 16 pixels leave room beside the title: a title 100 pixels wide needs a
            // group box of at least 116.
            EXPECT_LE(needed + 16, group->width()) << Name(group) << " " << when;
        }
    }
}

} // namespace

TEST_F(AppearanceTest, UnderADarkPaletteEveryFixedBackgroundKeepsReadableText) {
    // The palette has to be in place before the program starts, so that the windows are built
    // under it.
    QApplication::setPalette(DarkPalette());
    StartProgram(SendNowConfig, TwoEntries);
    struct Pair {
        const char *name;
        QWidget *widget;
        QPalette::ColorRole text;
        QPalette::ColorRole background;
    };
    std::vector<Pair> pairs = {
        {"main address list", Form1->ListBox1, QPalette::Text, QPalette::Base},
        {"message field", Form1->Edit1, QPalette::Text, QPalette::Base},
        {"address-book list", Form6->ListBox1, QPalette::Text, QPalette::Base},
    };
    // The labels in the About window are found by search, so one added later is checked without a
    // change here.
    for (QLabel *label : Form2->findChildren<QLabel *>())
        pairs.push_back({"About label", label, QPalette::WindowText, QPalette::Window});
    for (const Pair &p : pairs) {
        const QPalette palette = p.widget->palette();
        EXPECT_GE(Contrast(palette.color(p.text), palette.color(p.background)), 4.5)
            << p.name << " " << Name(p.widget);
    }
    // Every other text follows the theme, light on dark.
    for (QWidget *window : AllWindows()) {
        for (QLabel *label : ControlsOf<QLabel>(window)) {
            const QPalette palette = label->palette();
            EXPECT_GE(Contrast(palette.color(QPalette::WindowText), palette.color(QPalette::Window)), 4.5)
                << Name(label);
        }
    }
}

TEST_F(AppearanceTest, ControlsWithoutADesignFontTakeDejaVuSans9WhateverTheDesktopFont) {
    // Differs from the design font in both family and size, so a control that inherits either one
    // is caught. It must be set before the windows are created.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    StartProgram(SendNowConfig, TwoEntries);
    const std::set<int> designSizes = {9, 10};
    for (QWidget *window : AllWindows()) {
        std::vector<QWidget *> widgets = ControlsOf<QWidget>(window);
        // The window's own font counts too, as its children inherit from it.
        widgets.push_back(window);
        for (QWidget *widget : widgets) {
            EXPECT_TRUE(widget->font().family().startsWith(QStringLiteral("DejaVu Sans")))
                << Name(widget) << " " << widget->font().family().toStdString();
            // A font set in pixels reports a point size of -1 and fails here as well.
            EXPECT_TRUE(designSizes.count(widget->font().pointSize()))
                << Name(widget) << " " << widget->font().pointSize();
        }
    }
    ExpectNoCaptionClipped(AllWindows(), "with a 14-point desktop font");
}

TEST_F(AppearanceTest, NoCaptionIsClippedAtTheNormalFont) {
    StartProgram(SendNowConfig, TwoEntries);
    ExpectNoCaptionClipped(AllWindows(), "at the normal font");
}

TEST_F(AppearanceTest, EveryFailureTextFitsIntoTheStatusLine) {
    StartProgram(SendNowConfig, TwoEntries);
    const QLabel *status = Form1->Label2;
    for (const char *what : {"Sendeauftrag nicht erstellt", "Adressbuch nicht gespeichert",
                             "Einstellungen nicht gespeichert"}) {
        // Each text is combined with every error from NoDirectory to Other. The loop counts
        // through the enum's numbers, so a new value is measured only if it lies between these
        // two.
        for (int error = static_cast<int>(FileError::NoDirectory);
             error <= static_cast<int>(FileError::Other); ++error) {
            const QString text = FailureText(what, static_cast<FileError>(error));
            EXPECT_LE(status->fontMetrics().horizontalAdvance(text), status->width())
                << text.toStdString();
        }
    }
    // A job has its own wording for an uncertain outcome, so that text is measured separately.
    EXPECT_LE(status->fontMetrics().horizontalAdvance(JobFailureText(FileError::Uncertain)), status->width());
    // The refusals and notes of the windows, at their longest.
    for (const char *text : {"SMS zu lang: 264 Zeichen zu viel", "Uhrzeit ungültig: Stunde 0–23, Minute 0–59",
                             "Adressbuch voll: kein Eintrag mehr", "Adressbuch gespeichert und abgeglichen"})
        EXPECT_LE(status->fontMetrics().horizontalAdvance(QString::fromUtf8(text)), status->width()) << text;
}

TEST_F(AppearanceTest, TheMainWindowKeepsItsWidthAndGrowsOnlyALittle) {
    StartProgram(SendNowConfig, TwoEntries);
    // Asks for far more than the design in both directions; the limits of the window must cut the
    // request back to exactly the sizes below.
    Form1->resize(900, 2000);
    EXPECT_EQ(Form1->width(), 625);
    EXPECT_EQ(Form1->centralWidget()->height(), 188);
}

namespace {

// How many of a control's pixels turn, when it takes the focus, into a colour
// that stands 3:1 against what was drawn there before.
int FocusMarkPixels(QWidget *control) {
    // The first picture must be taken without the focus, or the mark would be in both pictures and
    // no pixel would differ.
    control->clearFocus();
    const QImage before = control->grab().toImage();
    // Styles may draw the focus mark only when the focus arrives by keyboard, so the reason given
    // is Tab.
    control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(control->hasFocus()) << Name(control);
    const QImage after = control->grab().toImage();
    int marked = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (Contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0)
                ++marked;
    return marked;
}

} // namespace

TEST_F(AppearanceTest, TheFocusMarkOfListsAndButtonsStandsOutThreeToOne) {
    StartProgram(SendNowConfig, TwoEntries);
    int checked = 0;
    for (const bool dark : {false, true}) {
        // The second round switches the palette while the windows already exist, so the marks must
        // also follow a change at run time.
        if (dark)
            QApplication::setPalette(DarkPalette());
        for (QWidget *window : AllWindows()) {
            // A control reports the focus only in the active window, so each window is activated
            // before its controls are measured.
            ASSERT_TRUE(Activate(window)) << window->objectName().toStdString();
            std::vector<QWidget *> controls;
            for (AddressList *list : ControlsOf<AddressList>(window))
                controls.push_back(list);
            for (QPushButton *button : ControlsOf<QPushButton>(window))
                controls.push_back(button);
            // The limit is the number of pixels in a one-pixel outline, with the four corners
            // counted once: a control of 75 by 25 needs 2 * 100 - 4 = 196.
            for (QWidget *control : controls) {
                // At least a line of one pixel around the control.
                EXPECT_GE(FocusMarkPixels(control), 2 * (control->width() + control->height()) - 4)
                    << Name(control) << (dark ? " (dark)" : "");
                ++checked;
            }
            // The main window stays open; the others are hidden once measured, before the next one
            // is activated.
            if (window != Form1)
                window->hide();
        }
    }
    // Guards against passing with nothing measured, should the searches come back empty. The count
    // covers the light and the dark round together.
    EXPECT_GE(checked, 30);
}
