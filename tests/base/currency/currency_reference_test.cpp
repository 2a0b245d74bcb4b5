// Totals converted into the base currency against currency_reference.py, which works them out with
// Python's decimal at test time: every product and partial sum rounded to the cent.

#include "base/currency/currency_convertor.h"
#include "base/utils/decimal.h"

#include "support/currency_fixture.h"
#include "support/reference_script.h"

#include <gtest/gtest.h>

namespace {

class CurrencyReferenceTest : public ::testing::Test, public CurrencyTestBase
{ };

} // namespace

// "convert BASE CODE:PRICE,... CODE:AMOUNT,... TOTAL"
TEST_F(CurrencyReferenceTest, TotalsInTheBaseCurrencyRoundEachStepToTheCent)
{
    const std::optional<QStringList> lines
        = runReferenceScript(QStringLiteral("tests/base/currency/currency_reference.py"));
    ASSERT_TRUE(lines);
    ASSERT_GE(lines->size(), 200);
    for (const QString &line : *lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        setBase(f[1]);
        CurrencyPriceMap prices;
        for (const QString &row : f[2].split(u',', Qt::SkipEmptyParts)) {
            if (row == u"-")
                continue;
            const QString code = row.section(u':', 0, 0);
            prices.insert(code, currency_fixture::currency(code, row.section(u':', 1).toDouble()));
        }
        CurrencyMoneyMap money;
        for (const QString &entry : f[3].split(u','))
            money.insert(entry.section(u':', 0, 0), entry.section(u':', 1).toDouble());
        const double total = CurrencyConvertor::convertMoneyToBase(&prices, money);
        EXPECT_EQ(Decimal::toFixed(total, 2), f[4]) << line.toStdString();
        EXPECT_EQ(total, f[4].toDouble()) << line.toStdString();
    }
}
