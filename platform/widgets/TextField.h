#pragma once
// A one-line text field of at most 255 characters. Whatever the user brings in
// (typing, pasting, dropping, an input method) never adds a line break, another
// control character or a character that code page 850 cannot store; the
// numbers-only kind takes just 0-9, "+", "-" and ".", the file-name kind no
// "/" or "\". Text that the program shows with ShowStoredText stays as it is.

#include <QLineEdit>

class InsertFilter;

class TextField : public QLineEdit {
    Q_OBJECT
public:
    enum class Accepts { Text, NumbersOnly, FileName };

    explicit TextField(QWidget *parent, Accepts accepts = Accepts::Text);

    // Shows a stored value exactly, control bytes included.
    void ShowStoredText(const QString &text);

    // Where character `offset` is drawn, in the field's coordinates (scrolled
    // text included), or a null rectangle past the text.
    QRect CharacterRect(int offset) const;

private:
    InsertFilter *filter_;
};
