#pragma once
// The one crossing between stored bytes (code page 850) and widget text (Unicode).

#include "platform/files/ShortString.h"

#include <QString>
#include <string_view>

QString ToWidgetText(std::string_view bytes);
inline QString ToWidgetText(const ShortString &bytes) { return ToWidgetText(std::string_view(bytes.bytes())); }

// Characters that code page 850 lacks cannot come from the text fields; should
// one arrive anyway it becomes "?".
ShortString FromWidgetText(const QString &text);

bool Cp850CanStore(QChar character);
