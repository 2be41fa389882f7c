#include "platform/widgets/FocusMarkStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

FocusMarkStyle::FocusMarkStyle(const QString &baseStyle) : QProxyStyle(baseStyle) {}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    painter->save();
    QPen pen(option->palette.color(QPalette::ButtonText), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option->rect).adjusted(3, 3, -3, -3));
    painter->restore();
}

void FocusMarkStyle::Install() {
    // The proxy builds its own copy of the style by name: the application
    // deletes the style it replaces.
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
}
