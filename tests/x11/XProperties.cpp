#include "x11/XProperties.h"

#include <QProcess>

QString XProperties(WId id, const QStringList &names) {
    QProcess xprop;
    // xprop cuts a long property (an icon) short unless told how much to read.
    xprop.start(QStringLiteral("xprop"),
                QStringList{QStringLiteral("-len"), QStringLiteral("1000000"),
                            QStringLiteral("-id"), QString::number(id)} +
                    names);
    if (!xprop.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}
