/*
 * Filters what a user brings into a QLineEdit before the base class gets to insert it. The
 * overridden handlers each cover one way in and run the text through Filtered, which asks Allows
 * about one QChar at a time. What survives is either inserted here or handed to QLineEdit in a
 * rebuilt event, so that its normal editing still applies.
 */
#include "platform/TextField.h"

#include "platform/WidgetText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

TextField::TextField(QWidget *parent, Accepts accepts) : QLineEdit(parent), accepts_(accepts) {
    setMaxLength(255);
}

// The numbers-only kind checks single characters, not the form of the number: "1 250.5" becomes
// "1250.5".
bool TextField::Allows(QChar character) const {
    const char16_t c = character.unicode();
    if (accepts_ == Accepts::NumbersOnly)
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    // The lower bound drops tabs and line breaks, so "a\nb" comes in as "ab"; DEL (0x7F) lies
    // above it and needs its own test.
    return c >= 0x20 && c != 0x7F && Cp850CanStore(character);
}

QString TextField::Filtered(const QString &text) const {
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text)
        if (Allows(character))
            kept.append(character);
    return kept;
}

void TextField::PasteFiltered() {
    if (isReadOnly())
        return;
    insert(Filtered(QGuiApplication::clipboard()->text(QClipboard::Clipboard)));
}

void TextField::keyPressEvent(QKeyEvent *event) {
    // Paste is caught first, because the base class would insert the clipboard unfiltered.
    if (event == QKeySequence::Paste) {
        PasteFiltered();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys such as Backspace carry a control character or no text; they go on to the base class as
    // editing keys.
    const bool printable =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() != 0x7F;
        });
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (printable && !shortcut && !isReadOnly()) {
        const QString kept = Filtered(typed);
        // Only a key that loses something is handled here. An "a" in a numbers-only field leaves
        // nothing, so the event is accepted without an insert.
        if (kept != typed) {
            if (!kept.isEmpty())
                insert(kept);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::inputMethodEvent(QInputMethodEvent *event) {
    const QString kept = Filtered(event->commitString());
    if (kept == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    // The replacement range is carried over so that the base class still replaces the same stretch
    // of text.
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void TextField::dropEvent(QDropEvent *event) {
    QMimeData filteredData;
    filteredData.setText(Filtered(event->mimeData()->text()));
    QDropEvent filtered(event->position(), event->possibleActions(), &filteredData,
                        event->buttons(), event->modifiers(), event->type());
    filtered.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&filtered);
    // The caller looks at the original event, so the outcome of the rebuilt one is copied back.
    event->setAccepted(filtered.isAccepted());
}

void TextField::mouseReleaseEvent(QMouseEvent *event) {
    // The middle button pastes the X11 selection; it goes through the filter too.
    if (event->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            // insert() works at the cursor, which therefore has to move to the clicked place
            // first.
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            insert(Filtered(QGuiApplication::clipboard()->text(QClipboard::Selection)));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextField::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        // The built-in slot is cut off first; otherwise one click would paste twice, once
        // unfiltered.
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &TextField::PasteFiltered);
    }
    menu->popup(event->globalPos());
}
