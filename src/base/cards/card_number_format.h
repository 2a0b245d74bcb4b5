#pragma once

#include <QString>

// The card-number field of the card editor for card types 0 to 3: digits only, shown in groups
// of four separated by one blank (the last group holds the rest), at most 32 characters in
// all, which is 26 digits. The field calls `formatCardNumber` from its `textEdited` handler
// with the text before and after the edit and the cursor after it.
struct CardNumberEdit
{
    QString text;
    int cursor = 0;

    bool operator==(const CardNumberEdit &) const = default;
};

class CardNumberFormat
{
public:
    static constexpr int kMaxChars = 32;
    // The most digits whose grouped form fits in kMaxChars.
    static constexpr int kMaxDigits = 26;

    // `digits` (any text: what is not a digit is dropped) in groups of four.
    static QString group(const QString &digits);

    // The field after an edit that turned `before` into `after` with the cursor at `cursor`:
    // the digits of `after` grouped, the cursor behind the same digit it followed. Digits past
    // kMaxDigits are dropped (pasted text keeps its first ones), and an edit of a full field that
    // adds digits is refused; deleting a grouping blank also
    // deletes the digit before it, so that backspace over a blank is never lost.
    static CardNumberEdit edit(const QString &before, const QString &after, int cursor);

private:
    // The position in a grouped text right behind its `digitCount`-th digit.
    static int positionAfterDigits(int digitCount);
};
