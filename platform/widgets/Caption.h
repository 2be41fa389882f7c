#pragma once
// Captions are written as the design writes them: "~" marks the mnemonic letter
// ("E~xit", "Ü~ber...").

#include <QString>

QString Caption(const char *designText);
