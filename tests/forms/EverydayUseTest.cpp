/*
 * Checks what a user meets in the six windows: readable colours, fonts, clipped captions, keys,
 * screen-reader names, window ownership and icons. Each test starts the program through the
 * fixture with a configuration and two address entries, then reads or drives the widgets through
 * the global form pointers. A dark palette or a large serif desktop font is set before that start,
 * so the windows come up under it, and the teardown takes it out again. Small helpers compute
 * contrast, gather a window's own controls and walk the accessibility tree on behalf of the tests.
 */
#include "app/SharedState.h"
#include "forms/FailureReport.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/AddressList.h"
#include "platform/TextField.h"
#include "support/AppFixture.h"
#include "support/DarkPalette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <map>
#include <set>

namespace {

class EverydayUseTest : public AppTest {
protected:
    // Palette and font belong to the whole application and outlive a test, so default-constructed
    // ones replace them here. Without this, the dark palette or the 14-point serif font would leak
    // into the next test run in the same process.
    void TearDown() override {
        AppTest::TearDown();
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
    }

    // Reads the form pointers at the moment of the call, so call it after StartProgram.
    static std::vector<QWidget *> AllWindows() { return {Form1, Form2, Form3, Form4, Form5, Form6}; }
};

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The three weights add up
// to 1, with green counting most.
double Luminance(const QColor &colour) {
    // Undoes the sRGB curve for a channel between 0 and 1: a straight line near black, a power
    // curve above it. Half intensity, 0.5, comes out at about 0.214.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The contrast ratio, the same whichever colour is passed first. It runs from 1 for equal colours
// to 21 for black on white, (1 + 0.05) / (0 + 0.05); the added 0.05 also keeps a black colour from
// causing a division by zero.
double Contrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Joins the object names of the window and the widget with a dot for failure messages. A window is
// its own window(), so its name appears twice.
std::string Name(const QWidget *widget) {
    return (widget->window()->objectName() + QLatin1Char('.') + widget->objectName()).toStdString();
}

// The caption as drawn, without the mnemonic marker.
QString Drawn(QString caption) { return caption.remove(QLatin1Char('&')); }

// The controls of `window` itself, not of the windows it owns.
template <typename Control> std::vector<Control *> ControlsOf(QWidget *window) {
    // findChildren descends through the whole object tree, including secondary windows that are
    // children of the main one, hence the window() filter. It leaves out `window` itself; a caller
    // that wants it has to add it.
    std::vector<Control *> controls;
    for (Control *control : window->findChildren<Control *>())
        if (control->window() == window)
            controls.push_back(control);
    return controls;
}

// Every caption fits into its control in the control's own font.
void ExpectNoCaptionClipped(const std::vector<QWidget *> &windows, const char *when) {
    for (QWidget *window : windows) {
        for (QLabel *label : ControlsOf<QLabel>(window)) {
            // An empty label has nothing to clip.
            if (label->text().isEmpty())
                continue;
            // The text is measured without its "&", which takes up no room on screen: "S&chließen"
            // counts as "Schließen".
            const int needed = label->fontMetrics().horizontalAdvance(Drawn(label->text()));
            // contentsRect leaves out the label's frame and margins, so the text is held against
            // the room it really has.
            EXPECT_LE(needed, label->contentsRect().width()) << Name(label) << " " << when;
        }
        for (QAbstractButton *button : ControlsOf<QAbstractButton>(window)) {
            if (button->text().isEmpty())
                continue;
            // A button's size hint covers the caption plus the icon and padding the style puts
            // around it, so this asks for more than the bare text width.
            EXPECT_LE(button->sizeHint().width(), button->width()) << Name(button) << " " << when;
            // Height gets 8 pixels of slack: on a button 25 pixels high a hint of 33 passes and 34
            // fails.
            EXPECT_LE(button->sizeHint().height(), button->height() + 8) << Name(button) << " " << when;
        }
        // The title needs 16 pixels beyond its own text, so one that is 84 pixels wide asks for a
        // box of at least 100.
        for (QGroupBox *group : ControlsOf<QGroupBox>(window)) {
            const int needed = group->fontMetrics().horizontalAdvance(Drawn(group->title()));
            EXPECT_LE(needed + 16, group->width()) << Name(group) << " " << when;
        }
    }
}

} // namespace

TEST_F(EverydayUseTest, UnderADarkPaletteEveryFixedBackgroundKeepsReadableText) {
    // Has to come before StartProgram, so that the forms are created with the dark palette already
    // in force.
    QApplication::setPalette(DarkPalette());
    StartProgram(SendNowConfig, TwoEntries);
    // A widget with the two palette roles that are compared on it: item views and edit fields draw
    // Text on Base, labels WindowText on Window.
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
    // These labels share one description; the object name added to the failure message tells them
    // apart.
    for (QLabel *label : Form2->findChildren<QLabel *>())
        pairs.push_back({"About label", label, QPalette::WindowText, QPalette::Window});
    for (const Pair &p : pairs) {
        // The widget's effective palette: colours set on it or on a parent win, and the
        // application palette fills in the rest. A widget that fixes just one colour of a pair
        // would therefore get the other from the dark theme, which is the mix this test looks for.
        const QPalette palette = p.widget->palette();
        // 4.5 is the WCAG minimum for normal text. Mid grey (119, 119, 119) on white reaches about
        // 4.48 and would just fail.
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

TEST_F(EverydayUseTest, ControlsWithoutADesignFontTakeDejaVuSans9WhateverTheDesktopFont) {
    // Both the family and the size differ from what is expected below, so a widget that merely
    // inherits the desktop font fails both checks.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    StartProgram(SendNowConfig, TwoEntries);
    // A font set in pixels reports a point size of -1 and so fails too.
    const std::set<int> designSizes = {9, 10};
    for (QWidget *window : AllWindows()) {
        std::vector<QWidget *> widgets = ControlsOf<QWidget>(window);
        // ControlsOf returns children only, yet the window's own font is what its controls
        // inherit.
        widgets.push_back(window);
        for (QWidget *widget : widgets) {
            // A prefix match, so variants such as "DejaVu Sans Mono" pass while "DejaVu Serif"
            // does not.
            EXPECT_TRUE(widget->font().family().startsWith(QStringLiteral("DejaVu Sans")))
                << Name(widget) << " " << widget->font().family().toStdString();
            EXPECT_TRUE(designSizes.count(widget->font().pointSize()))
                << Name(widget) << " " << widget->font().pointSize();
        }
    }
    // The control sizes must still suit the captions when the desktop asks for large type.
    ExpectNoCaptionClipped(AllWindows(), "with a 14-point desktop font");
}

TEST_F(EverydayUseTest, NoCaptionIsClippedAtTheNormalFont) {
    StartProgram(SendNowConfig, TwoEntries);
    ExpectNoCaptionClipped(AllWindows(), "at the normal font");
}

TEST_F(EverydayUseTest, EveryFailureTextFitsIntoTheStatusLine) {
    StartProgram(SendNowConfig, TwoEntries);
    // The texts are measured against this label without being shown in it, so no file error has to
    // be provoked.
    const QLabel *status = Form1->Label2;
    for (const char *what : {"Sendeauftrag nicht erstellt", "Adressbuch nicht gespeichert",
                             "Einstellungen nicht gespeichert"}) {
        // Walks the error codes by number, both ends included. This relies on NoDirectory being
        // the first failure and Other the last, with no gaps; an enumerator added after Other
        // would go unmeasured.
        for (int error = static_cast<int>(FileError::NoDirectory);
             error <= static_cast<int>(FileError::Other); ++error) {
            const QString text = FailureText(what, static_cast<FileError>(error));
            EXPECT_LE(status->fontMetrics().horizontalAdvance(text), status->width())
                << text.toStdString();
        }
    }
}

TEST_F(EverydayUseTest, EscapeInASecondaryWindowDoesWhatItsClosingButtonDoes) {
    StartProgram(AskTimeConfig, TwoEntries);
    DoubleClickEntry(Form1->ListBox1, 0);
    Type(Form1->Edit1, QStringLiteral("Hallo"));
    // With a recipient, a text and AskTimeConfig, this click opens the send-time dialog instead of
    // writing a job, which is why the first case below has nothing to open.
    Click(Form1->BitBtn1);
    const struct {
        const char *name;
        QAction *open; // nullptr: already open
        QWidget *window;
        QWidget *focus;
    } cases[] = {
        {"send-time dialog", nullptr, Form4, Form4->Memo1},
        {"settings", Form1->MenuItem9, Form5, Form5->Edit2},
        {"address book", Form1->MenuItem2, Form6, Form6->Edit2},
        {"About", Form1->MenuItem8, Form2, Form2->BitBtn1},
    };
    for (const auto &c : cases) {
        if (c.open)
            c.open->trigger();
        // A window owned by another one counts as active with it; wait until
        // it is the application's active window itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.window; }))
            << c.name;
        // The key goes to a control inside the window, so the test also shows that an edit field
        // or the multi-line Memo1 does not swallow Escape.
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << c.name;
    }
    // As "Zurück": the message box is emptied, no job, the main window keeps all.
    EXPECT_TRUE(Form4->Memo1->toPlainText().isEmpty());
    // Escape in the send-time dialog must drop the pending message and not send it.
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(EverydayUseTest, EnterChoosesInTheMainListAndAddsInTheAddressBook) {
    StartProgram(SendNowConfig, TwoEntries);
    Form1->ListBox1->setFocus();
    // Two Downs reach the second and last entry, "0173888 Bernd".
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
    QTest::keyClick(Form1->ListBox1, Qt::Key_Return);
    // Return has to set the shared Recipient and the visible recipient list alike.
    EXPECT_EQ(Recipient, ShortString("0173888 Bernd"));
    EXPECT_EQ(Lines(Form1->ListBox2), std::vector<std::string>{"0173888 Bernd"});

    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form6));
    Type(Form6->Edit1, QStringLiteral("0174"));
    // Adds an entry from the number alone. An entry is number, blank, name, so this one becomes
    // "0174 ", and the next one, " Cara", shows that the number field was emptied after adding.
    QTest::keyClick(Form6->Edit1, Qt::Key_Return);
    Type(Form6->Edit2, QStringLiteral("Cara"));
    // The keypad's Enter is a different key code from Return and has to work as well.
    QTest::keyClick(Form6->Edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Lines(Form6->ListBox1), (std::vector<std::string>{"0172999 Anna Berg", "0173888 Bernd",
                                                                "0174 ", " Cara"}));
    // Enter in the address book's own list changes nothing.
    Form6->ListBox1->setFocus();
    QTest::keyClick(Form6->ListBox1, Qt::Key_Return);
    // Still the two entries from the start plus the two just added.
    EXPECT_EQ(Form6->ListBox1->Count(), 4);
    EXPECT_TRUE(Form6->isVisible());
}

namespace {

// Every focusable control below `node` that a screen reader can reach, with its
// accessible name.
void CollectFocusable(QAccessibleInterface *node, std::multimap<QString, QObject *> &named,
                      std::vector<QObject *> &unnamed) {
    // Goes depth first and judges each node by its own state. Names land in a multimap, so two
    // controls with the same name both stay visible to the caller.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        // Nodes without a QObject behind them cannot be reported by object name, so they are
        // passed over together with their children.
        if (!child || !child->object())
            continue;
        const QAccessible::State state = child->state();
        if (state.focusable && !state.invisible) {
            const QString name = child->text(QAccessible::Name);
            if (name.isEmpty())
                unnamed.push_back(child->object());
            else
                named.emplace(name, child->object());
            // What lies inside a control (a box's editor, a list's rows) is
            // part of it.
            continue;
        }
        // Containers that take no focus themselves may still hold controls that do.
        CollectFocusable(child, named, unnamed);
    }
}

} // namespace

TEST_F(EverydayUseTest, EveryFocusableControlHasANameOfItsOwnInItsWindow) {
    StartProgram(SendNowConfig, TwoEntries);
    for (QWidget *window : AllWindows()) {
        // CollectFocusable passes over invisible controls, so a window left hidden would yield
        // nothing and pass unchecked.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        std::multimap<QString, QObject *> named;
        std::vector<QObject *> unnamed;
        CollectFocusable(QAccessible::queryAccessibleInterface(window), named, unnamed);
        for (QObject *control : unnamed)
            ADD_FAILURE() << window->objectName().toStdString() << ": "
                          << control->objectName().toStdString() << " "
                          << control->metaObject()->className() << " has no name";
        // Visits every entry, so a name used twice is reported twice.
        for (auto it = named.begin(); it != named.end(); ++it)
            EXPECT_EQ(named.count(it->first), 1u)
                << window->objectName().toStdString() << ": " << it->first.toStdString();
    }
    const auto nameOf = [](QObject *control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(Form1->Edit1), QStringLiteral("Nachricht"));
    EXPECT_EQ(nameOf(Form1->ListBox2), QString::fromUtf8("Empfänger"));
    // The hour is asked of the box's inner line edit and the minute of the box itself, so the
    // names must hold at both levels.
    EXPECT_EQ(nameOf(Form4->ComboBox1->lineEdit()), QStringLiteral("Stunde"));
    EXPECT_EQ(nameOf(Form4->ComboBox2), QStringLiteral("Minute"));
    EXPECT_EQ(nameOf(Form6->Edit1), QStringLiteral("Rufnummer"));
    EXPECT_EQ(nameOf(Form2->BitBtn1), QString::fromUtf8("Schließen"));
    EXPECT_EQ(Form2->BitBtn1->toolTip(), QString::fromUtf8("Schließen"));
}

TEST_F(EverydayUseTest, BothAddressListsReadAsListsOfEntries) {
    StartProgram(SendNowConfig, TwoEntries);
    for (AddressList *list : {Form1->ListBox1, Form6->ListBox1}) {
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->role(), QAccessible::List);
        EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Adressbuch"));
        // Stops here on a wrong count, since the row at index 1 is used next.
        ASSERT_EQ(view->childCount(), 2);
        QAccessibleInterface *second = view->child(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->role(), QAccessible::ListItem);
        EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("0173888 Bernd"));
        // Child, index and parent must agree, so that a screen reader can move down into the list
        // and back out.
        EXPECT_EQ(view->indexOfChild(second), 1);
        EXPECT_EQ(second->parent(), view);
    }
    // A new entry is heard as one more entry.
    Form1->MenuItem2->trigger();
    // Only a number is entered, so the new row reads "0174 " with the separating blank.
    Type(Form6->Edit1, QStringLiteral("0174"));
    Click(Form6->BitBtn1);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(Form6->ListBox1);
    ASSERT_EQ(view->childCount(), 3);
    EXPECT_EQ(view->child(2)->text(QAccessible::Name), QStringLiteral("0174 "));
}

TEST_F(EverydayUseTest, TheStatusLineIsNamedStatusAndDescribedByWhatItSays) {
    StartProgram(SendNowConfig, TwoEntries);
    // Fetched once and read after each action, so the description must follow the label's current
    // text.
    QAccessibleInterface *status = QAccessible::queryAccessibleInterface(Form1->Label2);
    // Nothing has been typed or chosen yet, so the click yields the message about missing input.
    Click(Form1->BitBtn1);
    EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Status"));
    EXPECT_EQ(status->text(QAccessible::Description),
              QString::fromUtf8("SMS Text oder Adressat fehlt."));
    Form1->MenuItem5->trigger();
    EXPECT_EQ(status->text(QAccessible::Description), QString::fromUtf8("Eingaben gelöscht"));
}

TEST_F(EverydayUseTest, SecondaryWindowsBelongToTheMainWindowAndShowTheirIcon) {
    StartProgram(SendNowConfig, TwoEntries);
    // The casts give the braced list one element type; the forms are of different classes and the
    // loop could not deduce it otherwise.
    for (QWidget *window : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3),
                            static_cast<QWidget *>(Form4), static_cast<QWidget *>(Form5),
                            static_cast<QWidget *>(Form6)}) {
        // A widget normally gets its native window on being shown; until then windowHandle() may
        // be null.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->isWindow()) << window->objectName().toStdString();
        ASSERT_NE(window->windowHandle(), nullptr);
        // The transient parent tells the window manager that this window belongs to the main one.
        EXPECT_EQ(window->windowHandle()->transientParent(), Form1->windowHandle())
            << window->objectName().toStdString();
        // No window may block the others while it is open.
        EXPECT_EQ(window->windowHandle()->modality(), Qt::NonModal);
    }
    for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form4),
                            static_cast<QWidget *>(Form5), static_cast<QWidget *>(Form6)})
        EXPECT_FALSE(window->windowIcon().isNull()) << window->objectName().toStdString();
    // Every size a desktop asks for, so the task bar and 2x screens stay crisp.
    QList<int> sides;
    // The comparison below includes the order, so the sizes must come smallest first.
    for (const QSize &size : Form1->windowIcon().availableSizes())
        sides.append(size.width());
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    // The design gives the About and help windows the platform's default icon.
    EXPECT_TRUE(Form2->windowIcon().isNull());
    EXPECT_TRUE(Form3->windowIcon().isNull());
}
