/*
 * Gives the label its own accessible description and sends the events that go with each new text.
 */
#include "platform/widgets/StatusLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine *line) : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<const QLabel *>(widget())->text() : QString();
    }
};

QAccessibleInterface *Factory(const QString &, QObject *object) {
    if (auto *line = qobject_cast<StatusLine *>(object))
        return new StatusLineAccessible(line);
    return nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget *parent) : QLabel(parent) {
    // The static makes the first status line install the factory, and later ones skip it.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

void StatusLine::Show(const QString &text) {
    // The text is set before the events go out, because the accessible name is read from the
    // label.
    setText(text);
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    // The name change comes first, so the show event presents an alert that already has its new
    // name.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
