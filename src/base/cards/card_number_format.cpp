#include "base/cards/card_number_format.h"

#include <algorithm>

QString CardNumberFormat::group(const QString &digits)
{
    QString out;
    int count = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            continue;
        if (count > 0 && count % 4 == 0)
            out += u' ';
        out += c;
        ++count;
    }
    return out;
}

int CardNumberFormat::positionAfterDigits(int digitCount)
{
    return digitCount <= 0 ? 0 : digitCount + (digitCount - 1) / 4;
}

CardNumberEdit CardNumberFormat::edit(const QString &before, const QString &after, int cursor)
{
    cursor = std::clamp(cursor, 0, int(after.size()));
    QString text = after;
    // A blank removed alone (backspace or delete on it): remove the digit before it instead.
    if (text.size() + 1 == before.size() && cursor < before.size() && before.at(cursor) == u' '
        && before.left(cursor) + before.mid(cursor + 1) == text && cursor > 0) {
        text.remove(cursor - 1, 1);
        --cursor;
    }
    const auto digitCount = [](const QString &s) {
        return int(
            std::count_if(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
    };
    const int digitsBefore = digitCount(before);
    const int digitsAfter = digitCount(text);
    if (digitsAfter > kMaxDigits && digitsBefore >= kMaxDigits) {
        // The field is full: the typed digits are refused, the cursor stays where it was.
        const int added = digitsAfter - digitsBefore;
        const int behind = digitCount(text.left(cursor)) - added;
        return { group(before), positionAfterDigits(std::clamp(behind, 0, digitsBefore)) };
    }
    QString digits;
    int digitsBeforeCursor = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            continue;
        if (digits.size() >= kMaxDigits)
            break; // pasted text keeps its first digits
        digits += c;
        if (i < cursor)
            ++digitsBeforeCursor;
    }
    return { group(digits), positionAfterDigits(digitsBeforeCursor) };
}
