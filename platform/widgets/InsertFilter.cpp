#include "platform/widgets/InsertFilter.h"

#include <algorithm>

InsertFilter::InsertFilter(Allows allows, QObject *parent)
    : QValidator(parent), allows_(std::move(allows)) {}

QValidator::State InsertFilter::validate(QString &input, int &pos) const {
    // What the proposed text shares with the old one at its start and at its end
    // was there before; everything between is what this change brings in.
    const qsizetype shared = std::min(accepted_.size(), input.size());
    qsizetype head = 0;
    while (head < shared && accepted_[head] == input[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shared - head &&
           accepted_[accepted_.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;

    QString result = input.left(head);
    int cursor = pos;
    for (qsizetype i = head; i < input.size() - tail; ++i) {
        if (allows_(input[i]))
            result.append(input[i]);
        else if (i < pos)
            --cursor;
    }
    result.append(input.right(tail));

    // A change that brings in nothing allowed is no change: the field keeps its
    // text without a change signal.
    if (result == accepted_ && input != accepted_)
        return Invalid;
    input = result;
    pos = cursor;
    accepted_ = result;
    return Acceptable;
}
