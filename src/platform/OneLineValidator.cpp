#include "platform/OneLineValidator.h"

namespace tolvar {
namespace {

qsizetype FirstBreak(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            return i;
        }
    }
    return -1;
}

bool AllDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

OneLineValidator::OneLineValidator(bool digitsOnly, QObject* parent)
    : QValidator(parent), digitsOnly_(digitsOnly) {}

QValidator::State OneLineValidator::validate(QString& input, int& pos) const {
    // The field never holds a break, so a break came with the text just put in, which ends at
    // the cursor: what followed the break in that text goes, what stood after the cursor stays.
    // Should a break stand after the cursor all the same, the rest of the line goes with it.
    for (qsizetype at = FirstBreak(input); at >= 0; at = FirstBreak(input)) {
        const qsizetype insertedEnd = pos > at ? pos : input.size();
        input.remove(at, insertedEnd - at);
        pos = static_cast<int>(at);
    }
    if (digitsOnly_ && !AllDigits(input)) {
        return Invalid;
    }
    return Acceptable;
}

QString OneLineValidator::FirstLine(const QString& text) {
    const qsizetype at = FirstBreak(text);
    return at < 0 ? text : text.left(at);
}

}  // namespace tolvar
