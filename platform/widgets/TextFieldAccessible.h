#pragma once
// A screen reader's view of a text field: editable text, named by its label,
// whose whole text is one run of the same attributes. Qt describes a line edit
// with a zero-length attribute run at every offset, and a screen reader that
// reads a line run by run then drops the field's last character ("017155"
// for "0171555"). Screen readers get no editing interface: text comes into a
// field only through the keyboard, where its filter sees it.

#include "platform/widgets/WholeTextAccessible.h"

class TextField;

class TextFieldAccessible : public WholeTextAccessible {
public:
    explicit TextFieldAccessible(TextField *field);

    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // Makes Qt describe every TextField this way; call once.
    static void Install();

private:
    QString WholeText() const override;
    TextField *Field() const;
};
