#pragma once
// The one place every change of a text field's text passes: typing with any
// modifier, pasting by key or menu, middle-click, drop, input methods, Undo and
// Redo all end in a change of the field's text, which Qt hands to this
// validator first. A character the field does not allow stays only where the
// program itself put it: the field never holds more of each refused character
// than the text the program last showed in it, whatever the edit history.

#include <QHash>
#include <QValidator>

#include <functional>

class InsertFilter : public QValidator {
public:
    using Allows = std::function<bool(QChar)>;

    InsertFilter(Allows allows, QObject *parent);

    // The text the field holds now, set by the program and taken as it is. Its
    // refused characters may come back (by Undo, say) as often as it holds them.
    void Accept(const QString &text);

    State validate(QString &input, int &pos) const override;

private:
    Allows allows_;
    // For each refused character of the program's text, how often it holds it.
    QHash<QChar, int> ownRefused_;
    // The field's text after the last change: the base that a change is
    // compared with to find what it brings in.
    mutable QString accepted_;
};
