#pragma once
// A screen reader's view of a read-only memo: its text, line by line, named by
// its label, read-only, and with no editing interface, so that nothing but the
// program changes what it shows.

#include "platform/widgets/WholeTextAccessible.h"

class QPlainTextEdit;

class MemoAccessible : public WholeTextAccessible {
public:
    explicit MemoAccessible(QPlainTextEdit *memo);

    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // Makes Qt describe every QPlainTextEdit this way (the program's memos are
    // all read-only); call once.
    static void Install();

private:
    QString WholeText() const override;
    QPlainTextEdit *Memo() const;
};
