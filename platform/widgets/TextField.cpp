#include "platform/widgets/TextField.h"

#include "platform/widgets/InsertFilter.h"
#include "platform/widgets/WidgetText.h"

namespace {

bool AllowsNumber(QChar character) {
    const char16_t c = character.unicode();
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool AllowsText(QChar character) {
    const char16_t c = character.unicode();
    return c >= 0x20 && c != 0x7F && Cp850CanStore(character);
}

} // namespace

TextField::TextField(QWidget *parent, Accepts accepts)
    : QLineEdit(parent),
      filter_(new InsertFilter(accepts == Accepts::NumbersOnly ? AllowsNumber : AllowsText, this)) {
    setMaxLength(255);
    setValidator(filter_);
}

void TextField::ShowStoredText(const QString &text) {
    filter_->Accept(text.left(maxLength()));
    setText(text);
}
