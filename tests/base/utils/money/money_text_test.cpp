/*
 * Checks amounts on their way from numbers to text and back: formatting with separators, signs and
 * currency, and parsing that either yields a number or falls back to a given value. The fixture
 * starts each of its tests with fake settings and the "." and "," separators, and a test then
 * changes them to show the effect. Separators, the cached currency sign and Qt's message handler
 * are shared by the whole process, so tests set or reset them before they look at a result.
 */
#include "support/fake_money_settings.h"

#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"

#include <QLocale>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// One call of format with the text expected under two opposite separator pairs, which shows that
// swapping the marks changes nothing else.
struct FormatCase
{
    double value;
    bool keepInt;
    bool withThousands;
    int decimals;
    const char *dotComma; // separators "." decimal, "," group
    const char *commaDot; // separators "," decimal, "." group
};

// Rounding goes by the value the double really holds: 0.125 is exactly halfway and becomes 0.13,
// while 1.005 is stored slightly lower and becomes 1.00. A carry can add a group, as 999.999 gives
// 1,000.00, and -0.001 loses its minus once it shows as zero. With keepInt only a whole number
// goes without decimals, so 12 stays "12" but 12.5 becomes "12.50".
const FormatCase kFormatCases[] = {
    { 1234.5, false, true, 2, "1,234.50", "1.234,50" },
    { 1234.5, false, false, 2, "1234.50", "1234,50" },
    { 1234567.891, false, true, 2, "1,234,567.89", "1.234.567,89" },
    { 123456.0, false, true, 2, "123,456.00", "123.456,00" },
    { 12, true, true, 2, "12", "12" },
    { 12.5, true, true, 2, "12.50", "12,50" },
    { 0.999, false, true, 2, "1.00", "1,00" },
    { 999.999, false, true, 2, "1,000.00", "1.000,00" },
    { 0.125, false, false, 2, "0.13", "0,13" },
    { 1.005, false, false, 2, "1.00", "1,00" },
    { -1234.5, false, true, 2, "-1,234.50", "-1.234,50" },
    { -0.001, false, true, 2, "0.00", "0,00" },
    { 1234.5, false, true, 0, "1,235", "1.235" },
    { 0.5, false, true, 1, "0.5", "0,5" },
};

// GoogleTest builds a new fixture object for each test, so each one starts from newly made
// settings and the "." and "," pair, whatever the test before it set.
class MoneyText : public ::testing::Test
{
protected:
    FakeMoneySettings settings_;
    ScopedMoneySeparators separators_ { QStringLiteral("."), QStringLiteral(",") };
};

} // namespace

TEST_F(MoneyText, FormatWritesTheLocaleSeparatorsEitherWayRound)
{
    for (const FormatCase &c : kFormatCases) {
        // Needed in each pass, because the second half of the previous pass left the opposite pair
        // in place.
        NXMoneyFormatter::setSeparators(QStringLiteral("."), QStringLiteral(","));
        EXPECT_EQ(NXMoneyFormatter::format(c.value, c.keepInt, c.withThousands, c.decimals),
            QString::fromUtf8(c.dotComma))
            << c.value;
        NXMoneyFormatter::setSeparators(QStringLiteral(","), QStringLiteral("."));
        EXPECT_EQ(NXMoneyFormatter::format(c.value, c.keepInt, c.withThousands, c.decimals),
            QString::fromUtf8(c.commaDot))
            << c.value;
    }
}

TEST_F(MoneyText, ParsingReadsBothSeparatorOrders)
{
    // The second argument is the answer for a text that is no number. Null and empty texts give 0
    // and not that answer, as the checks below show.
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("1,234.5"), 5), 1234.5);
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral(" -12.25 "), 5), -12.25);
    EXPECT_EQ(NXMoneyFormatter::string2Double(QString(), 5), 0);
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral(""), 5), 0);
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("abc"), 5), 5);

    NXMoneyFormatter::setSeparators(QStringLiteral(","), QStringLiteral("."));
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("1.234,5"), 5), 1234.5);
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("0,05"), 5), 0.05);
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("-1.000.000,99"), 5), -1000000.99);
    // The "." is a grouping mark here and groups three digits: "1.5" is neither one and a half
    // nor fifteen, but no number.
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("1.5"), 5), 5);
    // A formatted amount reads back as itself.
    const QString text = NXMoneyFormatter::format(-98765.43, false, true);
    EXPECT_EQ(text, "-98.765,43");
    // Exact equality holds because two decimals carry the whole of -98765.43; an amount with more
    // decimals would come back rounded.
    EXPECT_EQ(NXMoneyFormatter::string2Double(text), -98765.43);

    // Grouping by a no-break space also accepts the ordinary spaces people type.
    NXMoneyFormatter::setSeparators(QStringLiteral(","), QString(QChar(0x00A0)));
    EXPECT_EQ(NXMoneyFormatter::string2Double(QStringLiteral("1 234,5")), 1234.5);
    // Only reading is lenient: formatting still writes the no-break space.
    EXPECT_EQ(NXMoneyFormatter::format(1234.5, false, true), QStringLiteral("1\u00A0234,50"));
}

TEST_F(MoneyText, ParsingRefusesWhatIsNotAFiniteNumber)
{
    // Number parsers commonly accept some of these, such as "1e3" as 1000 or "inf", so a plain
    // conversion would let them through. None of the texts spells -7, so getting -7 back shows
    // that the fallback was used.
    const char *const bad[] = { "1.2.3", "inf", "-inf", "nan", "1e999", "0x10", "--1", "+-1", "1 2",
        "１２", "-", ".", "1,2,3.4.5", "+1e3", "1e3", "1E3", "9e99", "0x1p3", "+5" };
    for (const char *text : bad)
        EXPECT_EQ(NXMoneyFormatter::parseCompat(QString::fromUtf8(text), -7), -7) << text;
    // The zero before the decimal mark may be left out, although a lone "." is refused above.
    EXPECT_EQ(NXMoneyFormatter::parseCompat(QStringLiteral(".5"), -7), 0.5);
}

// Texts of many digits read as the nearest double, as Python gives it:
// float(decimal.Decimal(text)), None for an infinite one. A fraction too small for a double is 0,
// a number too large is no number.
TEST_F(MoneyText, LongTextsReadAsTheNearestDouble)
{
    // The text is put together as head, a run of zeros, then tail, which keeps hundreds of digits
    // readable: "0.", 15 zeros and "1" make 1e-16.
    struct Case
    {
        const char *head;
        int zeros; // between head and tail
        const char *tail;
        // Hexadecimal literals pin the exact bits. The rows sit at the edges of the double range:
        // 1e-323 is two steps of the smallest subnormal, 2e-324 is less than half a step and
        // becomes 0, 1e308 still fits and 1e309 does not, which is nullopt.
        std::optional<double> value;
    } const cases[] = {
        { "0.", 400, "1", 0.0 },
        { "-0.", 400, "1", -0.0 },
        { "-0.", 2000, "7", -0.0 },
        { "000.", 400, "1", 0.0 },
        { "0.", 322, "1", 0x0.0000000000002p-1022 },
        { "0.", 323, "2", 0.0 },
        { "0.", 307, "22250738585072014", 0x1p-1022 },
        { "0.", 15, "1", 0x1.cd2b297d889bcp-54 },
        { "1.", 400, "1", 1.0 },
        { "1,234.", 400, "1", 1234.0 },
        { "0", 399, "1", 1.0 },
        { "1.005", 0, "", 0x1.0147ae147ae14p+0 },
        { "1", 308, "", 0x1.1ccf385ebc8a0p+1023 },
        { "1", 309, "", std::nullopt },
        { "-1", 309, "", std::nullopt },
        { "1", 309, ".5", std::nullopt },
    };
    for (const Case &c : cases) {
        const QString text
            = QString::fromLatin1(c.head) + QString(c.zeros, u'0') + QString::fromLatin1(c.tail);
        const std::string name = std::string(c.head) + " " + std::to_string(c.zeros) + " " + c.tail;
        // Compares by value, so a row expecting -0.0 is also met by 0.0.
        EXPECT_EQ(NXMoneyFormatter::readDecimal(text), c.value) << name;
        // The search's amount keyword reads the same, a text that is no number as its fallback.
        EXPECT_EQ(NXMoneyFormatter::string2Double(text, -1), c.value.value_or(-1)) << name;
    }
    // A limit on the decimals still refuses the long fraction.
    EXPECT_EQ(NXMoneyFormatter::readDecimal(QStringLiteral("0.") + QString(400, u'0') + u'1', 2),
        std::nullopt);
}

TEST_F(MoneyText, FormatMoneySignFollowsAmountThenBillType)
{
    const QString yuan = QStringLiteral("¥");
    // A negative amount shows its minus whatever the bill type. Otherwise the type decides: 0 and
    // 10 put a minus before a positive amount, 1 and 11 a plus, and 2 nothing. The sign stands
    // before the currency sign.
    EXPECT_EQ(formatMoney(-5, 1), "-5.00");
    EXPECT_EQ(formatMoney(5, 0), "-5.00");
    EXPECT_EQ(formatMoney(5, 10), "-5.00");
    EXPECT_EQ(formatMoney(5, 1, yuan), "+¥5.00");
    EXPECT_EQ(formatMoney(5, 11), "+5.00");
    EXPECT_EQ(formatMoney(-5, -1, yuan), "-¥5.00");
    EXPECT_EQ(formatMoney(0, 1), "+0.00");
    EXPECT_EQ(formatMoney(5, 2), "5.00");
    EXPECT_EQ(formatMoney(std::nullopt), "0.00");
    // A negative amount that shows as zero carries no "-".
    EXPECT_EQ(formatMoney(-0.004), "0.00");
    // The minus is dropped because the amount shows as zero, and the bill type then adds its plus
    // just as it does for a plain 0.
    EXPECT_EQ(formatMoney(-0.004, 1), "+0.00");
    EXPECT_EQ(formatMoney(12, -1, QString(), 2, true), "12");
}

TEST_F(MoneyText, FormatMoneyFollowsTheThousandsSwitchUnlessTold)
{
    settings_.thousands = false;
    EXPECT_EQ(formatMoney(1234.5), "1234.50");
    settings_.thousands = true;
    EXPECT_EQ(formatMoney(1234.5), "1,234.50");
    // An explicit false wins over the setting, which is on at this point.
    EXPECT_EQ(formatMoney(1234.5, -1, QString(), 2, false, false), "1234.50");
    NXMoneyFormatter::setSeparators(QStringLiteral(","), QStringLiteral("."));
    // The amount is negative and type 0 asks for a minus as well, yet only one is written.
    EXPECT_EQ(formatMoney(-1234.5, 0, QStringLiteral("€")), "-€1.234,50");
}

TEST_F(MoneyText, ChartValuesShortenWithSuffixes)
{
    settings_.thousands = true;
    settings_.multiCurrency = true;
    // Drops a currency sign cached under earlier settings. The same is needed below after the
    // switch goes off, or the old sign could still show.
    CurrencySigns::resetBaseCurrency();
    EXPECT_EQ(formatChartValue(999.96), "¥1,000.0"); // tested unrounded, so no "K"
    EXPECT_EQ(formatChartValue(1500), "¥1.5K");
    // The size of the amount picks the suffix, so negative values shorten too: -2500000 is divided
    // by a million and shown as -2.5 with "M".
    EXPECT_EQ(formatChartValue(-2500000), "-¥2.5M");
    // Passing false leaves the currency sign out even while several currencies are on; the second
    // argument sets the number of decimals.
    EXPECT_EQ(formatChartValue(1500, 1, false), "1.5K");
    EXPECT_EQ(formatChartValue(12.34, 2, false), "12.34");
    settings_.multiCurrency = false;
    CurrencySigns::resetBaseCurrency();
    EXPECT_EQ(formatChartValue(1500), "1.5K");
}

TEST_F(MoneyText, FormatDoubleRoundsHalfAwayFromZero)
{
    EXPECT_EQ(formatDouble(0.125), 0.13);
    EXPECT_EQ(formatDouble(1.005), 1.0);
    EXPECT_EQ(formatDouble(-0.125), -0.13);
    // Infinity has to come through the rounding as infinity, not as NaN.
    EXPECT_TRUE(std::isinf(formatDouble(std::numeric_limits<double>::infinity())));
}

TEST_F(MoneyText, SeparatorsComeFromTheLocaleAndHintFollowsThem)
{
    // Naming the locale keeps the expected texts independent of the machine's own. The hint
    // follows the current separators without being set separately.
    NXMoneyFormatter::initFromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NXMoneyFormatter::decimalSep(), ",");
    EXPECT_EQ(NXMoneyFormatter::groupSep(), ".");
    EXPECT_EQ(NXMoneyFormatter::getEmptyMoneyHint(), "0,00");
    NXMoneyFormatter::initFromLocale(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(NXMoneyFormatter::decimalSep(), ".");
    EXPECT_EQ(NXMoneyFormatter::groupSep(), ",");
    EXPECT_EQ(NXMoneyFormatter::getEmptyMoneyHint(), "0.00");
    // Once set, the native reading leaves them alone for the rest of the run.
    NXMoneyFormatter::setSeparators(QStringLiteral(","), QStringLiteral("."));
    NXMoneyFormatter::initFromNative();
    EXPECT_EQ(NXMoneyFormatter::decimalSep(), ",");
}

TEST_F(MoneyText, LocalCodeAndDebugInfo)
{
    EXPECT_EQ(NXMoneyFormatter::getLocalCode(QLocale(QLocale::Chinese, QLocale::China)), "zh_CN");
    EXPECT_EQ(
        NXMoneyFormatter::getLocalCode(QLocale(QLocale::English, QLocale::UnitedStates)), "en_US");
    // The C locale stands for no language or country, so there is no code to give.
    EXPECT_EQ(NXMoneyFormatter::getLocalCode(QLocale::c()), std::nullopt);
    EXPECT_EQ(NXMoneyFormatter::debugInfo(QLocale(QLocale::Chinese, QLocale::China)),
        "DECIMAL_SEP=. GROUP_SEP=, code=zh_CN lang=zh country=CN");
}

namespace {

// A Qt message handler is a plain function pointer and cannot capture a local list, so the
// messages are collected at namespace scope and have to be cleared before each use.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

} // namespace

// Text that is not an amount is ordinary input (every search keyword is tried as one): reading it
// gives the fallback and writes nothing to the log.
TEST_F(MoneyText, TextThatIsNoAmountIsNotLogged)
{
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // The results are gathered first and checked only after the previous handler is back, so a
    // failing check cannot run while messages are being captured.
    const double values[] = {
        NXMoneyFormatter::string2Double(QStringLiteral("taxi"), -1),
        NXMoneyFormatter::string2Double(QStringLiteral("早餐"), -1),
        NXMoneyFormatter::string2Double(QStringLiteral("12abc"), -1),
        NXMoneyFormatter::string2Double(QStringLiteral("inf"), -1),
    };
    qInstallMessageHandler(previous);
    for (double value : values)
        EXPECT_EQ(value, -1);
    EXPECT_EQ(capturedMessages, QStringList());
}
