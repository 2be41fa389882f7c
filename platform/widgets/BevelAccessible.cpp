/*
 * Gives plain frames inside a window the accessible role of a grouping.
 */
#include "platform/widgets/BevelAccessible.h"

#include <QFrame>

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    auto *frame = qobject_cast<QFrame *>(object);
    // Subclasses such as QLabel pass the cast too, so the class name decides.
    if (frame && className == QStringLiteral("QFrame") && !frame->isWindow())
        return new BevelAccessible(frame);
    return nullptr;
}

} // namespace

BevelAccessible::BevelAccessible(QFrame *bevel) : QAccessibleWidget(bevel, QAccessible::Grouping) {}

void BevelAccessible::Install() { QAccessible::installFactory(Factory); }
