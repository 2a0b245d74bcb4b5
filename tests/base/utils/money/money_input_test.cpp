/*
 * Feeds typed amounts to the reader for input fields and compares both the problem it reports and
 * the value it returns. The bulk of the cases sit in one table, each naming the separators it is
 * read under; a loop sets these and then reads the text with the default rules. A second test
 * passes rules of its own to vary the sign, the number of decimals, the limit and the stored
 * amount. The separators are state shared with the formatter, so they have to be in place before a
 * text is read.
 */
#include "support/fake_money_settings.h"

#include "base/utils/money/money_input.h"
#include "base/utils/money/nx_money_formatter.h"

#include <gtest/gtest.h>

namespace {

using Problem = MoneyInput::Problem;

// One text, the separators it is read under and the expected outcome. A refused text also expects
// the value 0, so no partly read number may come back with a problem.
struct InputCase
{
    const char *decimal; // the locale's separators
    const char *group;
    const char *text;
    Problem problem;
    double value; // when read
};

// Two decimals, no sign, the largest amount: the rules of most amount fields.
const InputCase kCases[] = {
    { ".", ",", "12", Problem::None, 12 },
    { ".", ",", " 12.5 ", Problem::None, 12.5 },
    { ".", ",", "5.", Problem::None, 5 },
    { ".", ",", ".5", Problem::None, 0.5 },
    { ".", ",", "0", Problem::None, 0 },
    { ".", ",", "-0", Problem::None, 0 },
    { ".", ",", "007", Problem::None, 7 },
    { ".", ",", "1,234.56", Problem::None, 1234.56 },
    { ".", ",", "12,345,678.9", Problem::None, 12345678.9 },
    { ".", ",", "99999999.99", Problem::None, 99999999.99 },
    { ".", ",", "99,999,999.99", Problem::None, 99999999.99 },
    { ".", ",", "", Problem::Empty, 0 },
    { ".", ",", " \t", Problem::Empty, 0 },
    // Exponents, other number syntaxes and words are no amounts.
    { ".", ",", "1e308", Problem::Malformed, 0 },
    { ".", ",", "9e99", Problem::Malformed, 0 },
    { ".", ",", "1e12", Problem::Malformed, 0 },
    { ".", ",", "1E2", Problem::Malformed, 0 },
    { ".", ",", "1e-2", Problem::Malformed, 0 },
    { ".", ",", "inf", Problem::Malformed, 0 },
    { ".", ",", "-inf", Problem::Malformed, 0 },
    { ".", ",", "nan", Problem::Malformed, 0 },
    { ".", ",", "0x1p3", Problem::Malformed, 0 },
    { ".", ",", "0x10", Problem::Malformed, 0 },
    { ".", ",", "+5", Problem::Malformed, 0 },
    { ".", ",", "--5", Problem::Malformed, 0 },
    { ".", ",", "- 5", Problem::Malformed, 0 },
    { ".", ",", "1 2", Problem::Malformed, 0 },
    { ".", ",", "1.2.3", Problem::Malformed, 0 },
    { ".", ",", "1..2", Problem::Malformed, 0 },
    { ".", ",", ".", Problem::Malformed, 0 },
    { ".", ",", "-", Problem::Malformed, 0 },
    { ".", ",", "12abc", Problem::Malformed, 0 },
    { ".", ",", "１２", Problem::Malformed, 0 },
    { ".", ",", "12.345", Problem::Malformed, 0 }, // more decimals than the field's
    // Grouping separators stand between groups of three digits, before the decimals only.
    { ".", ",", "1,5", Problem::Malformed, 0 },
    { ".", ",", "12,34", Problem::Malformed, 0 },
    { ".", ",", "1234,567", Problem::Malformed, 0 },
    { ".", ",", ",123", Problem::Malformed, 0 },
    { ".", ",", "123,", Problem::Malformed, 0 },
    { ".", ",", "1,,234", Problem::Malformed, 0 },
    { ".", ",", "1.234,5", Problem::Malformed, 0 },
    { ".", ",", "1.23,4", Problem::Malformed, 0 },
    { ".", ",", "-5", Problem::Negative, 0 },
    { ".", ",", "100000000", Problem::TooLarge, 0 },
    { ".", ",", "99999999.991", Problem::Malformed, 0 },
    { ".", ",", "100,000,000.00", Problem::TooLarge, 0 },
    // The locale's own separators.
    { ",", ".", "1.234,5", Problem::None, 1234.5 },
    { ",", ".", "0,05", Problem::None, 0.05 },
    { ",", ".", "1,5", Problem::None, 1.5 },
    { ",", ".", "1.5", Problem::Malformed, 0 },
    { ",", ".", "1.5e3", Problem::Malformed, 0 },
    { ",", ".", "1,2,3", Problem::Malformed, 0 },
    { ",", "\u00A0", "1 234,5", Problem::None, 1234.5 },
    { ",", "\u00A0", "1\u00A0234\u00A0567,89", Problem::None, 1234567.89 },
    { ",", "\u00A0", "12 34", Problem::Malformed, 0 },
    { ".", "'", "1'234.5", Problem::None, 1234.5 },
};

} // namespace

TEST(MoneyInput, ReadsOnlyPlainDecimalsUpToTheLargestAmount)
{
    FakeMoneySettings settings;
    for (const InputCase &c : kCases) {
        // Set anew in each pass, since the separators decide what a text means: "1,5" is one and a
        // half with a decimal comma, but malformed where the comma groups digits.
        ScopedMoneySeparators separators { QString::fromUtf8(c.decimal),
            QString::fromUtf8(c.group) };
        // The separators belong in the failure message because a text such as "1,5" occurs in the
        // table under more than one pair.
        SCOPED_TRACE(std::string(c.text) + " with " + c.decimal + c.group);
        const MoneyInput::Reading read = MoneyInput::read(QString::fromUtf8(c.text));
        EXPECT_EQ(read.problem, c.problem);
        // The comparison is exact: the text must give the same double as the literal in the table.
        // The "-0" row passes because negative and positive zero compare equal.
        EXPECT_EQ(read.value, c.value);
    }
    ScopedMoneySeparators separators { QStringLiteral("."), QStringLiteral(",") };
    // Four hundred nines exceed the largest double, about 1.8e308, so they count as malformed.
    // Three hundred still fit in a double and fail only at the limit.
    EXPECT_EQ(MoneyInput::read(QString(400, u'9')).problem, Problem::Malformed); // no double
    EXPECT_EQ(MoneyInput::read(QString(300, u'9')).problem, Problem::TooLarge);
}

TEST(MoneyInput, TheFieldsRulesDecideSignDecimalsLimitAndAStoredAmount)
{
    FakeMoneySettings settings;
    ScopedMoneySeparators separators { QStringLiteral("."), QStringLiteral(",") };

    // Members that are not named keep their defaults, so only the sign rule changes here and the
    // usual largest amount still applies.
    const MoneyInput::Rules signedRules { .allowNegative = true };
    EXPECT_EQ(MoneyInput::read(QStringLiteral("-1,234.5"), signedRules).value, -1234.5);
    // The limit bounds the size of an amount whatever its sign: -100000000 is beyond it, while
    // -99999999.99 below is still accepted.
    EXPECT_EQ(
        MoneyInput::read(QStringLiteral("-100000000"), signedRules).problem, Problem::TooLarge);
    EXPECT_EQ(MoneyInput::read(QStringLiteral("-99999999.99"), signedRules).value, -99999999.99);

    const MoneyInput::Rules rate { .decimals = 8, .max = 1e12 };
    EXPECT_EQ(MoneyInput::read(QStringLiteral("0.12345678"), rate).value, 0.12345678);
    // A ninth decimal is refused and not rounded away, so the user never gets 0.12345679 for a
    // text that said something else.
    EXPECT_EQ(MoneyInput::read(QStringLiteral("0.123456789"), rate).problem, Problem::Malformed);

    const MoneyInput::Rules reimbursement { .max = 5e7 };
    // The limit itself is allowed; one hundredth more is not.
    EXPECT_EQ(MoneyInput::read(QStringLiteral("50000000"), reimbursement).value, 5e7);
    EXPECT_EQ(
        MoneyInput::read(QStringLiteral("50000000.01"), reimbursement).problem, Problem::TooLarge);

    // The amount a form opened with passes again, and only that one.
    const MoneyInput::Rules stored { .allowNegative = true, .stored = -150000000.5 };
    // This amount is beyond the default limit and passes only because it equals the stored one.
    // The match includes the sign and the last digit, so both -150000000.6 and 150000000.5 meet
    // the limit again.
    EXPECT_EQ(MoneyInput::read(QStringLiteral("-150000000.5"), stored).value, -150000000.5);
    EXPECT_EQ(MoneyInput::read(QStringLiteral("-150000000.6"), stored).problem, Problem::TooLarge);
    EXPECT_EQ(MoneyInput::read(QStringLiteral("150000000.5"), stored).problem, Problem::TooLarge);
}
