#pragma once
// X window properties as xprop prints them, read whole, as a window manager
// would see them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

// The properties that `arguments` name (and xprop options before them).
QString XProperties(WId id, const QStringList &arguments);

// The values of a property of 32-bit cardinals (such as _NET_WM_ICON), in
// order; empty when the window does not have it.
QList<quint32> XCardinals(WId id, const QString &name);
