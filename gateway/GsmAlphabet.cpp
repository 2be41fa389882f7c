#include "gateway/GsmAlphabet.h"

#include "platform/files/Cp850.h"

#include <algorithm>
#include <iterator>

namespace {

// The GSM 03.38 default alphabet beyond the printable ASCII letters, digits and
// the punctuation it shares with ASCII, plus the extension table. Position 0x09
// is left out: phones show it as "Ç" or as "ç", so a text with either goes as
// UCS-2.
constexpr char16_t GsmExtra[] = {
    u'@', u'£', u'$', u'¥', u'è', u'é', u'ù', u'ì', u'ò', u'\n', u'Ø', u'ø', u'\r', u'Å', u'å',
    u'Δ', u'_', u'Φ', u'Γ', u'Λ', u'Ω', u'Π', u'Ψ', u'Σ', u'Θ', u'Ξ', u'Æ', u'æ', u'ß', u'É',
    u'¤', u'¡', u'Ä', u'Ö', u'Ñ', u'Ü', u'§', u'¿', u'ä', u'ö', u'ñ', u'ü', u'à',
    // extension table, two septets each
    u'^', u'{', u'}', u'\\', u'[', u'~', u']', u'|', u'€', u'\f'};

bool IsGsmCharacter(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    // Blank, the digits' neighbours and the ASCII punctuation up to "?", all of
    // which the default alphabet has; "`" and the rest are in the table or missing.
    if (c >= u' ' && c <= u'?')
        return true;
    return std::find(std::begin(GsmExtra), std::end(GsmExtra), c) != std::end(GsmExtra);
}

} // namespace

bool FitsGsm7(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char b) {
        return IsGsmCharacter(Cp850ToUnicode(static_cast<unsigned char>(b)));
    });
}
