#include "platform/widgets/InsertFilter.h"

#include <algorithm>

InsertFilter::InsertFilter(Allows allows, QObject *parent)
    : QValidator(parent), allows_(std::move(allows)) {}

void InsertFilter::Accept(const QString &text) {
    accepted_ = text;
    ownRefused_.clear();
    for (const QChar character : text)
        if (!allows_(character))
            ++ownRefused_[character];
}

QValidator::State InsertFilter::validate(QString &input, int &pos) const {
    // What the proposed text shares with the old one at its start and at its end
    // was there before; everything between is what this change brings in. Text
    // after the cursor was there before too, so the changed part ends at or
    // after the cursor.
    const qsizetype shared = std::min(accepted_.size(), input.size());
    qsizetype tail = 0;
    while (tail < shared && tail < input.size() - pos &&
           accepted_[accepted_.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;
    qsizetype head = 0;
    while (head < shared - tail && accepted_[head] == input[head])
        ++head;

    // Refused characters left from the program's text: those of the unchanged
    // parts count first, so a change brings in only what is still left.
    QHash<QChar, int> left = ownRefused_;
    const auto countOld = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (!allows_(input[i]))
                --left[input[i]];
    };
    countOld(0, head);
    countOld(input.size() - tail, input.size());

    QString result;
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar character = input[i];
        const bool changed = i >= head && i < input.size() - tail;
        bool keep = allows_(character);
        if (!keep) {
            // Unchanged parts stay unless they already hold more than the
            // program put there.
            keep = changed ? left.value(character) > 0 : left.value(character) >= 0;
            if (changed && keep)
                --left[character];
            else if (!changed && !keep)
                ++left[character];
        }
        if (keep)
            result.append(character);
        else if (i < pos)
            --cursor;
    }

    // A change that brings in nothing allowed is no change: the field keeps its
    // text without a change signal.
    if (result == accepted_ && input != accepted_)
        return Invalid;
    input = result;
    pos = cursor;
    accepted_ = result;
    return Acceptable;
}
