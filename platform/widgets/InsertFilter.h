#pragma once
// The one place every insertion into a text field passes: typing with any
// modifier, pasting by key or menu, middle-click, drop and input methods all end
// in a change of the field's text, which Qt hands to this validator first.
// Characters the change brings in that the field does not allow are dropped;
// characters the field already held stay as they are.

#include <QValidator>

#include <functional>

class InsertFilter : public QValidator {
public:
    using Allows = std::function<bool(QChar)>;

    InsertFilter(Allows allows, QObject *parent);

    // The text the field holds now, set by the program and taken as it is.
    void Accept(const QString &text) { accepted_ = text; }

    State validate(QString &input, int &pos) const override;

private:
    Allows allows_;
    // The field's text after the last change: the base that a change is
    // compared with to find what it brings in.
    mutable QString accepted_;
};
