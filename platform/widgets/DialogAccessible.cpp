/*
 * Gives top-level windows of dialog type that are not QDialogs the accessible role of a dialog.
 */
#include "platform/widgets/DialogAccessible.h"

#include <QWidget>

namespace {

QAccessibleInterface *Factory(const QString &, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    // windowType leaves out the title-bar hints, so only the kind of window counts here.
    if (widget && widget->isWindow() && widget->windowType() == Qt::Dialog && !widget->inherits("QDialog"))
        return new DialogAccessible(widget);
    return nullptr;
}

} // namespace

DialogAccessible::DialogAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Dialog) {}

void DialogAccessible::Install() { QAccessible::installFactory(Factory); }
