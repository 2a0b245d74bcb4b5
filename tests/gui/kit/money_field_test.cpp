// The money formatters on a real line edit: what typing leaves in the field.

#include "support/fake_money_settings.h"

#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/text_input_formatter.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the money formatters keep when `typed` replaces `before`.
QString keptInMoneyField(const QString &before, const QString &typed)
{
    // Runs the formatters on a single change of text, without a widget.
    const TextInputFormatters formatters = NXMoneyFormatter::getInputFormatterForMoney();
    return TextFormatterValidator::apply(
        formatters, TextEditValue::withCursor(before), TextEditValue::withCursor(typed))
        .text;
}

} // namespace

TEST(MoneyInput, MoneyFieldHoldsAtMostTwelveCharacters)
{
    ScopedMoneySeparators separators(QStringLiteral("."), QStringLiteral(","));
    // The same 13 characters over two starts: a field with 11 is filled up to 12, a full one stays
    // as it is.
    EXPECT_EQ(keptInMoneyField("12345678901", "1234567890123"), "123456789012");
    EXPECT_EQ(keptInMoneyField("123456789012", "1234567890123"), "123456789012");

    QLineEdit field;
    auto *validator
        = new TextFormatterValidator(NXMoneyFormatter::getInputFormatterForMoney(), &field);
    field.setValidator(validator);
    // Each key is judged on its own, so the first twelve digits stay and the last five are
    // refused.
    QTest::keyClicks(&field, QStringLiteral("12345678901234567"));
    EXPECT_EQ(field.text(), "123456789012");
    field.clear();
    // The validator compares a change with the text it remembers, so it has to be told about the
    // clear.
    validator->setCurrentText(QString());
    QTest::keyClicks(&field, QStringLiteral(".5"));
    EXPECT_EQ(field.text(), "0.5");
    // After "0.5" the 6 fits as second decimal; 7, the second separator and 8 are refused.
    QTest::keyClicks(&field, QStringLiteral("67.8"));
    EXPECT_EQ(field.text(), "0.56");
}
