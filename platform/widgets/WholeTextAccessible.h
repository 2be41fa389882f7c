#pragma once
// What the program's text controls show a screen reader in common: their
// whole text as their value and through the text interface, one run of the
// same attributes, and no editing interface, so that text comes in only
// through the keyboard and the program. The controls say where their text
// is; selection, cursor and geometry are each control's own.

#include <QAccessibleWidget>

class WholeTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    WholeTextAccessible(QWidget *widget, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    virtual QString WholeText() const = 0;
};
