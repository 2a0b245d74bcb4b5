/*
 * Checks what text fields accept while the user types: money amounts, host names or addresses, and
 * required text of limited length. A formatter is given the value before and after an edit and
 * returns the new one, a corrected one or, to refuse the edit, the old one. The money tests depend
 * on the separators in force, so they set these before formatting anything.
 */
#include "support/fake_money_settings.h"

#include "base/utils/domain_ip_text_input_formatter.h"
#include "base/utils/form_utils.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/precision_limit_formatter.h"

#include <gtest/gtest.h>

namespace {

// What the money formatters keep when `typed` replaces `before`.
QString kept(const QString &before, const QString &typed)
{
    // Runs the whole chain of money formatters with the cursor taken from each text; a refused
    // edit shows as before coming back.
    const TextInputFormatters formatters = NXMoneyFormatter::getInputFormatterForMoney();
    return TextFormatterValidator::apply(
        formatters, TextEditValue::withCursor(before), TextEditValue::withCursor(typed))
        .text;
}

} // namespace

TEST(MoneyInput, PrecisionLimitAcceptsAndRefusesAsTyped)
{
    // The first argument is the decimal separator: "." here and "," in the next test.
    ScopedMoneySeparators separators(QStringLiteral("."), QStringLiteral(","));
    // Half-typed amounts such as "-" and "1." must pass, or "-1.25" could not be entered one
    // character at a time. The earlier value "9" is in neither list, so a refusal cannot be
    // mistaken for an acceptance.
    const char *const accepted[] = { "-", "-1.25", "1.", "1.23", "01", "-0.5", "0", "12345" };
    for (const char *text : accepted)
        EXPECT_EQ(kept("9", QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
    const char *const refused[] = { "1.255", "1.2.3", "00", "007", ".5", "-.5", "-00" };
    for (const char *text : refused)
        EXPECT_EQ(kept("9", QString::fromUtf8(text)), "9") << text;

    // A lone separator becomes "0." with the cursor after it.
    const PrecisionLimitFormatter two(2);
    const TextEditValue zero
        = two.formatEditUpdate(TextEditValue {}, TextEditValue::withCursor("."));
    EXPECT_EQ(zero.text, "0.");
    // The inserted zero moves the cursor from 1 to 2, behind the separator, ready for the
    // decimals.
    EXPECT_EQ(zero.selectionBase, 2);
    EXPECT_EQ(zero.selectionExtent, 2);
    // Clearing the field gives an empty value without a selection.
    const TextEditValue cleared
        = two.formatEditUpdate(TextEditValue::withCursor("12"), TextEditValue::withCursor(""));
    EXPECT_EQ(cleared, TextEditValue {});
}

TEST(MoneyInput, PrecisionLimitUsesTheLocaleSeparator)
{
    ScopedMoneySeparators separators(QStringLiteral(","), QStringLiteral("."));
    EXPECT_EQ(kept("", ","), "0,");
    EXPECT_EQ(kept("1", "1,25"), "1,25");
    EXPECT_EQ(kept("1,25", "1,255"), "1,25");
    // Just a separator on its own gets a zero put in front; ",5" is refused and "1" stays.
    EXPECT_EQ(kept("1", ",5"), "1");
    // Zero decimals: no digit may follow the separator.
    const PrecisionLimitFormatter none(0);
    EXPECT_TRUE(none.ensureSeparator(QStringLiteral("1,"), QStringLiteral(",")));
    EXPECT_FALSE(none.ensureSeparator(QStringLiteral("1,5"), QStringLiteral(",")));
}

TEST(HostInput, DomainOrAddressShape)
{
    const DomainIPTextInputFormatter formatter;
    const char *const good[] = { "proxy.example", "a-b.c9.example", "999.999.999.999", "10.0.0.1" };
    for (const char *text : good)
        EXPECT_TRUE(formatter.checkValue(QString::fromUtf8(text))) << text;
    // The last part of a name needs at least two characters and no digit. The trailing line break
    // is worth its own entry, because in many regex dialects "$" also matches just before one.
    const char *const bad[] = { "", "localhost", "proxy.ex4mple", "proxy.e", "1.2.3",
        "proxy.example\n", "10.0.0.1 ", "pro xy.example", "1.2.3.4444" };
    for (const char *text : bad)
        EXPECT_FALSE(formatter.checkValue(QString::fromUtf8(text))) << text;

    const TextEditValue before = TextEditValue::withCursor("proxy.example");
    EXPECT_EQ(
        formatter.formatEditUpdate(before, TextEditValue::withCursor("proxy.example!")), before);
    // An empty text fails checkValue, yet the edit is let through; otherwise the field could not
    // be cleared.
    EXPECT_EQ(formatter.formatEditUpdate(before, TextEditValue::withCursor("")).text, "");
}

TEST(FormCheck, ValidateInput)
{
    const QString empty = QStringLiteral("required");
    const QString tooLong = QStringLiteral("too long");
    EXPECT_EQ(validateInput("", empty, tooLong, 30), empty);
    EXPECT_EQ(validateInput("   ", empty, tooLong, 30), empty);
    // Without a message for empty input, an empty or blank text is valid.
    EXPECT_EQ(validateInput("", std::nullopt, tooLong, 30), std::nullopt);
    EXPECT_EQ(validateInput("   ", std::nullopt, tooLong, 30), std::nullopt);
    // Outer spaces do not count: 31 letters are too long for 30, while the next line passes with
    // 30 letters although the raw text has 34 characters.
    EXPECT_EQ(validateInput("  " + QString(31, u'a') + "  ", empty, tooLong, 30), tooLong);
    EXPECT_EQ(validateInput("  " + QString(30, u'a') + "  ", empty, tooLong, 30), std::nullopt);
    // Lengths are UTF-16 code units: one emoji counts two.
    EXPECT_EQ(validateInput(QString(15, u'a') + QStringLiteral("😀"), empty, tooLong, 16), tooLong);
}
