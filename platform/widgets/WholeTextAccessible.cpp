/*
 * Serves a control's value and its text interface from the single virtual WholeText, which is
 * asked anew at each call. Other texts and interfaces are left to QAccessibleWidget.
 */
#include "platform/widgets/WholeTextAccessible.h"

WholeTextAccessible::WholeTextAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

QString WholeTextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return WholeText();
    return QAccessibleWidget::text(t);
}

void *WholeTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Qt finds the text interface only through this call, so inheriting from it is not enough.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString WholeTextAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset)
        return {};
    // The end is exclusive: 2 and 5 give characters 2 to 4.
    return WholeText().mid(startOffset, endOffset - startOffset);
}

int WholeTextAccessible::characterCount() const { return static_cast<int>(WholeText().size()); }

QString WholeTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
    // One font and one colour: the whole text is one run.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
