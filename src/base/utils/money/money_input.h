#pragma once

#include <QString>

#include <optional>

// The one rule for an amount typed into a form (the bill editor, the currency conversion, the
// account editor, debts and loans, refunds, reimbursements, budgets): a plain decimal number in
// the locale's separators (`NXMoneyFormatter::readDecimal`) with at most the field's decimals,
// not negative unless the field takes debts, and no larger than the forms can record. A text
// that breaks the rule is refused as a whole, never read as some other number; each form says
// why in its own words.
class MoneyInput
{
public:
    // The largest amount a form takes: what the bill editor's keypad lets one type, eight
    // digits and two decimals.
    static constexpr double kMaxAmount = 99999999.99;

    struct Rules
    {
        // Digits after the decimal separator at most.
        int decimals = 2;
        // Whether a leading "-" is taken (a debt, a credit card's balance).
        bool allowNegative = false;
        // The largest magnitude taken.
        double max = kMaxAmount;
        // The amount the form opened with: taken again even above `max`, so that a larger
        // stored amount (summed up by bills, or from elsewhere) survives an edit of the form's
        // other fields.
        std::optional<double> stored = std::nullopt;
    };

    enum class Problem {
        None,
        Empty, // nothing but white space: each form decides what that means
        Malformed, // not a plain decimal number, or too many decimals
        Negative, // below 0 where the field takes no sign
        TooLarge, // beyond `Rules::max`
    };

    struct Reading
    {
        // The amount when `problem` is None, else 0.
        double value = 0;
        Problem problem = Problem::None;
        bool ok() const { return problem == Problem::None; }
    };

    static Reading read(const QString &text, const Rules &rules);
    static Reading read(const QString &text) { return read(text, Rules {}); }
};
