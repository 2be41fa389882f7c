#include "x11/XProperties.h"

#include <QProcess>

QString XProperties(WId id, const QStringList &arguments) {
    QProcess xprop;
    // xprop cuts a long property (an icon) short unless told how much to read.
    xprop.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-len"), QStringLiteral("1000000"),
                                                     QStringLiteral("-id"), QString::number(id)} +
                                             arguments);
    if (!xprop.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

QList<quint32> XCardinals(WId id, const QString &name) {
    // "NAME = 16, 16, 4278190080, ..." once xprop is told to print the values
    // as plain numbers.
    const QString printed = XProperties(id, {QStringLiteral("-notype"), QStringLiteral("-f"), name,
                                             QStringLiteral("32c"), QStringLiteral("=$0+"), name});
    const qsizetype equals = printed.indexOf(QLatin1Char('='));
    QList<quint32> values;
    if (equals < 0)
        return values;
    for (const QString &value : printed.mid(equals + 1).split(QLatin1Char(','))) {
        bool number = false;
        const quint32 parsed = value.trimmed().toUInt(&number);
        if (!number)
            return {};
        values.append(parsed);
    }
    return values;
}
