/*
 * Builds a line edit whose changes pass a filter chosen once, from the kind given to the
 * constructor. Text from the program is announced to the filter before it is set, so that it
 * survives. CharacterRect measures the drawn text for the field's accessible description.
 */
#include "platform/widgets/TextField.h"

#include "platform/widgets/InsertFilter.h"
#include "platform/widgets/TextFieldAccessible.h"
#include "platform/widgets/WidgetText.h"

#include <QFontMetrics>

namespace {

bool AllowsNumber(QChar character) {
    const char16_t c = character.unicode();
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool AllowsText(QChar character) {
    const char16_t c = character.unicode();
    return c >= 0x20 && c != 0x7F && Cp850CanStore(character);
}

bool AllowsFileName(QChar character) {
    return AllowsText(character) && character != QLatin1Char('/') && character != QLatin1Char('\\');
}

InsertFilter::Allows AllowsFor(TextField::Accepts accepts) {
    switch (accepts) {
    case TextField::Accepts::NumbersOnly:
        return AllowsNumber;
    case TextField::Accepts::FileName:
        return AllowsFileName;
    case TextField::Accepts::Text:
        break;
    }
    return AllowsText;
}

} // namespace

TextField::TextField(QWidget *parent, Accepts accepts)
    : QLineEdit(parent),
      filter_(new InsertFilter(AllowsFor(accepts), this)) {
    // The static's initialiser runs with the first field built, so the factory is registered once
    // however many fields follow.
    static const bool described = (TextFieldAccessible::Install(), true);
    Q_UNUSED(described);
    setMaxLength(255);
    setValidator(filter_);
}

void TextField::ShowStoredText(const QString &text) {
    // Must come before setText, which runs the filter: it would otherwise drop characters it
    // refuses. The cut matches the field's own, so of 300 characters both hold the first 255.
    filter_->Accept(text.left(maxLength()));
    setText(text);
}

QRect TextField::CharacterRect(int offset) const {
    const QString shown = text();
    if (offset < 0 || offset >= shown.size())
        return {};
    // The cursor's place gives the scrolled origin of the text.
    const QFontMetrics metrics(font());
    const QRect cursor = cursorRect();
    // With characters 8 wide, a cursor after 3 of them and centred at x = 20 gives origin -4, so
    // character 4 starts at 28.
    const int origin = cursor.center().x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
    return {origin + metrics.horizontalAdvance(shown.left(offset)), cursor.top(),
            metrics.horizontalAdvance(shown.mid(offset, 1)), cursor.height()};
}
