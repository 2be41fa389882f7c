/*
 * Translates a screen reader's requests into calls on a TextField and its answers back into
 * offsets and screen coordinates. Install registers the factory, which wraps a field when Qt asks
 * for its description. State, selection and cursor are read from the field at each request, so
 * nothing here can go stale. The text itself is served by the base class through WholeText.
 */
#include "platform/widgets/TextFieldAccessible.h"

#include "platform/widgets/TextField.h"

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    auto *field = qobject_cast<TextField *>(object);
    if (field && className == QStringLiteral("TextField"))
        return new TextFieldAccessible(field);
    return nullptr;
}

} // namespace

TextFieldAccessible::TextFieldAccessible(TextField *field) : WholeTextAccessible(field, QAccessible::EditableText) {}

void TextFieldAccessible::Install() { QAccessible::installFactory(Factory); }

TextField *TextFieldAccessible::Field() const { return static_cast<TextField *>(widget()); }

QString TextFieldAccessible::WholeText() const { return Field()->text(); }

QAccessible::State TextFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Follows the field's current setting, unlike a value fixed at construction.
    state.editable = !Field()->isReadOnly();
    state.readOnly = Field()->isReadOnly();
    state.selectableText = true;
    state.selected = Field()->hasSelectedText();
    return state;
}

void TextFieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
    // Without a selection QLineEdit reports -1 as its start, so the empty range 0, 0 is answered
    // instead.
    if (selectionIndex != 0 || !Field()->hasSelectedText())
        return;
    *startOffset = Field()->selectionStart();
    *endOffset = Field()->selectionEnd();
}

int TextFieldAccessible::selectionCount() const { return Field()->hasSelectedText() ? 1 : 0; }

void TextFieldAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TextFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Field()->deselect();
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit wants a length, not an end: 2 and 6 become start 2, length 4.
    if (selectionIndex == 0)
        Field()->setSelection(startOffset, endOffset - startOffset);
}

int TextFieldAccessible::cursorPosition() const { return Field()->cursorPosition(); }

void TextFieldAccessible::setCursorPosition(int position) { Field()->setCursorPosition(position); }

QString TextFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const {
    // -2 asks for the text at the cursor.
    if (offset == -2)
        offset = cursorPosition();
    // The inherited method cuts the piece out of what text and characterCount return, so it needs
    // a real offset.
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

QRect TextFieldAccessible::characterRect(int offset) const {
    const QRect local = Field()->CharacterRect(offset);
    // A null rectangle is passed on unmapped, as mapping would give it a place on the screen.
    return local.isNull() ? local : QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

int TextFieldAccessible::offsetAtPoint(const QPoint &point) const {
    // The result is a place between characters, so a point beyond the text gives its length.
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Field()->setCursorPosition(endIndex);
    // The start comes last, so the cursor rests there and the field keeps that place in view. Both
    // moves drop a selection.
    Field()->setCursorPosition(startIndex);
}
