// Totals converted into the base currency against currency_reference.py, which works them out with
// Python's decimal at test time: every product and partial sum rounded to the cent.

#include "base/book/user_session.h"
#include "base/currency/currency_convert_presenter.h"
#include "base/currency/currency_convertor.h"
#include "base/utils/decimal.h"

#include "support/currency_fixture.h"
#include "support/reference_script.h"

#include <gtest/gtest.h>

namespace {

class CurrencyReferenceTest : public ::testing::Test, public CurrencyTestBase
{
protected:
    // Every line of the reference of this kind ("convert", "dialog"), split into its fields.
    static QList<QStringList> referenceCases(const QString &kind)
    {
        static const QStringList all
            = runReferenceScript(QStringLiteral("tests/base/currency/currency_reference.py"))
                  .value_or(QStringList());
        QList<QStringList> out;
        for (const QString &line : all) {
            if (line.startsWith(kind + u' '))
                out << line.split(u' ');
        }
        return out;
    }
};

} // namespace

// "convert BASE CODE:PRICE,... CODE:AMOUNT,... TOTAL"
TEST_F(CurrencyReferenceTest, TotalsInTheBaseCurrencyRoundEachStepToTheCent)
{
    const QList<QStringList> cases = referenceCases(QStringLiteral("convert"));
    ASSERT_GE(cases.size(), 200);
    for (const QStringList &f : cases) {
        const std::string line = f.join(u' ').toStdString();
        ASSERT_EQ(f.size(), 5) << line;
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
        EXPECT_EQ(Decimal::toFixed(total, 2), f[4]) << line;
        EXPECT_EQ(total, f[4].toDouble()) << line;
    }
}

// "dialog SOURCE FEE RATE TARGET": the amounts typed into the conversion dialog of a USD expense
// from a CNY account, and the target amount it shows.
TEST_F(CurrencyReferenceTest, TheConversionDialogShowsTheTypedAmountTimesTheTypedRate)
{
    setBase(QStringLiteral("CNY"));
    const QList<QStringList> cases = referenceCases(QStringLiteral("dialog"));
    ASSERT_GE(cases.size(), 100);
    Asset account;
    account.currency = QStringLiteral("CNY");
    CurrencyValues values;
    values.srcSymbol = QStringLiteral("USD");
    values.baseSymbol = QStringLiteral("CNY");
    values.srcValue = 1;
    values.srcFeeOrCoupon = 1;
    CurrencyConvertPresenter dialog(0, account, values, UserSession::app(), db.get());
    for (const QStringList &f : cases) {
        ASSERT_EQ(f.size(), 5) << f.join(u' ').toStdString();
        dialog.onFeeValueChanged(f[2]);
        dialog.onSrcValueChanged(f[1]);
        dialog.onPriceValueChanged(f[3]);
        EXPECT_EQ(dialog.targetText.get(), f[4]) << f.join(u' ').toStdString();
    }
}
