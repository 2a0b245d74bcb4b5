// Joining catalogue texts with numbers and names: a word never touches its bracket in English, a
// phrase that opens with a comma follows without a blank in both languages.

#include "base/intl/text_join.h"

#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// In English a blank goes before the bracket, unless the text is empty or already ends in one:
// "Fee " with "1.00" gives "Fee (1.00)". In Chinese no blank is added, and the brackets are
// full-width when either part holds Chinese characters; "Family" with "3" has none and gives
// "Family(3)".
TEST(TextJoin, ParenthesesFollowTheLanguage)
{
    const struct
    {
        QLocale locale;
        QString text;
        QString inner;
        QString expected;
    } cases[] = {
        { TextsLanguageScope::english(), u"Export Result"_s, u"3 txns"_s,
            u"Export Result (3 txns)"_s },
        { TextsLanguageScope::english(), u"Credit card"_s, u"Fee ¥100.00"_s,
            u"Credit card (Fee ¥100.00)"_s },
        { TextsLanguageScope::english(), QString(), u"Fee ¥1.00"_s, u"(Fee ¥1.00)"_s },
        { TextsLanguageScope::english(), u"Fee "_s, u"1.00"_s, u"Fee (1.00)"_s },
        { TextsLanguageScope::chinese(), u"导出结果"_s, u"3条"_s, u"导出结果（3条）"_s },
        { TextsLanguageScope::chinese(), QString(), u"手续费1.00"_s, u"（手续费1.00）"_s },
        { TextsLanguageScope::chinese(), u"线路"_s, u"client-global"_s,
            u"线路（client-global）"_s },
        { TextsLanguageScope::chinese(), u"Family"_s, u"3"_s, u"Family(3)"_s },
        { TextsLanguageScope::chinese(), u"CNY"_s, u"¥"_s, u"CNY(¥)"_s },
    };
    for (const auto &c : cases) {
        // withParentheses() isn't told the language, so each row sets its own for the length of
        // one pass.
        TextsLanguageScope language(c.locale);
        EXPECT_EQ(withParentheses(c.text, c.inner), c.expected) << c.expected.toStdString();
    }
}

// Empty parts are skipped without leaving a double blank, a part that already ends in a blank gets
// no second one, and a full stop or a comma of either width attaches directly: "Since ",
// "2024-03-01", "." gives "Since 2024-03-01."
TEST(TextJoin, WordsTakeOneBlankButNoneBeforeAComma)
{
    const struct
    {
        QStringList parts;
        QString expected;
    } cases[] = {
        { { u"Principal Deducted in First Installment"_s, u"8.37"_s,
              u", and then principal deducted in each subsequent period"_s, u"8.33"_s },
            u"Principal Deducted in First Installment 8.37, and then principal deducted in each "
            "subsequent period 8.33"_s },
        { { u"首期扣除本金"_s, u"8.37"_s, u"，后续每期扣除本金"_s, u"8.33"_s },
            u"首期扣除本金 8.37，后续每期扣除本金 8.33"_s },
        { { u"Since "_s, u"2024-03-01"_s, u"."_s }, u"Since 2024-03-01."_s },
        { { u"a"_s, QString(), u"b"_s }, u"a b"_s },
        { {}, QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(joinWords(c.parts), c.expected) << c.expected.toStdString();
}

TEST(TextJoin, ListsTakeTheLanguagesSeparator)
{
    const QStringList days { u"1"_s, u"15"_s, u"End of Month"_s };
    {
        // The block ends the English scope before the Chinese one begins, so the two never
        // overlap.
        TextsLanguageScope english(TextsLanguageScope::english());
        EXPECT_EQ(joinList(days), u"1, 15, End of Month"_s);
        // A separator stands only between items, so one item comes back as it is and an empty list
        // gives an empty text.
        EXPECT_EQ(joinList({ u"5"_s }), u"5"_s);
        EXPECT_EQ(joinList({}), QString());
    }
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    // The full-width comma takes no blank after it, unlike the English ", ".
    EXPECT_EQ(joinList({ u"1"_s, u"15"_s, u"月末"_s }), u"1，15，月末"_s);
}
