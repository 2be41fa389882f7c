/*
 * Converts one character at a time in both directions, so position n in the bytes is position n in
 * the text.
 */
#include "platform/widgets/WidgetText.h"

#include "platform/files/Cp850.h"

QString ToWidgetText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    // The unsigned cast keeps bytes from 0x80 up from becoming negative where char is signed.
    for (const char byte : bytes)
        text.append(QChar(Cp850ToUnicode(static_cast<unsigned char>(byte))));
    return text;
}

ShortString FromWidgetText(const QString &text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        const auto byte = Cp850FromUnicode(character.unicode());
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return ShortString(bytes);
}

bool Cp850CanStore(QChar character) {
    return Cp850FromUnicode(character.unicode()).has_value();
}
