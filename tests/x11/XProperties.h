#pragma once
// X window properties as xprop prints them, read whole, as a window manager
// would see them.

#include <QString>
#include <QStringList>
#include <QWidget>

QString XProperties(WId id, const QStringList &names);
