/*
 * Turns design captions into Qt's mnemonic notation.
 */
#include "platform/widgets/Caption.h"

QString Caption(const char *designText) {
    QString text = QString::fromUtf8(designText);
    // Must come first, or the new mnemonic marks would be doubled too: "A&B ~C" becomes "A&&B &C".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    text.replace(QLatin1Char('~'), QLatin1Char('&'));
    return text;
}
