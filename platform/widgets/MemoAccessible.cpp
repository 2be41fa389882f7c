/*
 * Answers a screen reader's questions about a QPlainTextEdit from the live widget, with no copy of
 * its text, selection or cursor. Once Install has registered the factory, Qt calls it to get the
 * description of an object. Text requests reach WholeText through the base class; selection,
 * cursor and geometry go to the widget through Memo. Offsets are document positions, which match
 * indexes into the plain text because a block break counts as one character in both.
 */
#include "platform/widgets/MemoAccessible.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    auto *memo = qobject_cast<QPlainTextEdit *>(object);
    // Qt asks with the object's class name and then with those of its base classes, so a subclass
    // matches on a later call.
    if (memo && className == QStringLiteral("QPlainTextEdit"))
        return new MemoAccessible(memo);
    // Null leaves the object to the other factories.
    return nullptr;
}

} // namespace

MemoAccessible::MemoAccessible(QPlainTextEdit *memo) : WholeTextAccessible(memo, QAccessible::EditableText) {}

void MemoAccessible::Install() { QAccessible::installFactory(Factory); }

// The cast holds because the constructor takes nothing but a QPlainTextEdit.
QPlainTextEdit *MemoAccessible::Memo() const { return static_cast<QPlainTextEdit *>(widget()); }

QString MemoAccessible::WholeText() const { return Memo()->toPlainText(); }

QAccessible::State MemoAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Set here whatever the widget says: a memo made writable would still be announced as
    // read-only.
    state.editable = false;
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// The start is the smaller position even after selecting backwards: anchor 9 and cursor 4 give 4
// and 9.
void MemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    const QTextCursor cursor = Memo()->textCursor();
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int MemoAccessible::selectionCount() const { return Memo()->textCursor().hasSelection() ? 1 : 0; }

void MemoAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void MemoAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    // textCursor returns a copy, so a change reaches the memo only through setTextCursor.
    QTextCursor cursor = Memo()->textCursor();
    cursor.clearSelection();
    Memo()->setTextCursor(cursor);
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = Memo()->textCursor();
    // This puts anchor and cursor at the start; the next call moves the cursor alone. 4 and 9
    // select characters 4 to 8.
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
}

int MemoAccessible::cursorPosition() const { return Memo()->textCursor().position(); }

void MemoAccessible::setCursorPosition(int position) {
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(position);
    Memo()->setTextCursor(cursor);
}

QRect MemoAccessible::characterRect(int offset) const {
    QTextCursor cursor(Memo()->document());
    // The upper bound is itself valid: in a text of 5 characters, position 5 lies after the last
    // one.
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    const QRect local = Memo()->cursorRect(cursor);
    return QRect(Memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int MemoAccessible::offsetAtPoint(const QPoint &point) const {
    return Memo()->cursorForPosition(Memo()->viewport()->mapFromGlobal(point)).position();
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Q_UNUSED(endIndex);
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(std::clamp(startIndex, 0, characterCount()));
    // ensureCursorVisible scrolls to the memo's own cursor, so that has to move first, which drops
    // a selection.
    Memo()->setTextCursor(cursor);
    Memo()->ensureCursorVisible();
}
