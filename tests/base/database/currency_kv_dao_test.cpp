#include "base/database/currency_dao.h"
#include "base/database/kv_dao.h"

#include "support/dao_fixture.h"

namespace {

Currency currency(const char *symbol, const char *name, qint64 iscommon = 0,
    std::optional<qint64> pricetime = 1700000000)
{
    Currency c;
    c.symbol = QString::fromUtf8(symbol);
    c.name = QString::fromUtf8(name);
    c.sign = QStringLiteral("$");
    c.iscommon = iscommon;
    c.baseprice = 1.5;
    c.pricetime = pricetime;
    return c;
}

QStringList symbols(QList<Currency> list)
{
    QStringList out;
    for (const Currency &c : list)
        out << c.symbol;
    out.sort();
    return out;
}

} // namespace

TEST_F(DaoTest, CurrencyListKeepsTheUsersCommonChoice)
{
    CurrencyDao dao(dbp());
    dao.saveAll({ currency("USD", "US Dollar", Currency::kCommon),
        currency("EUR", "Euro", Currency::kNotCommon), currency("JPY", "Yen", 0),
        currency("GBP", "Pound", Currency::kCommon) });
    // The server's next list says otherwise, and one entry has no price time.
    dao.saveAll({ currency("USD", "US Dollar", 0), currency("EUR", "Euro", Currency::kCommon),
        currency("JPY", "Yen", Currency::kCommon), currency("HKD", "HK Dollar", 0, std::nullopt) });

    struct Case
    {
        const char *symbol;
        qint64 iscommon;
    } cases[] = { { "USD", 1 }, { "EUR", -1 }, { "JPY", 1 }, { "GBP", 1 }, { "HKD", 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto stored = dao.findById(QString::fromUtf8(c.symbol));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->iscommon, c.iscommon);
    }
    EXPECT_EQ(dao.findById(QStringLiteral("HKD"))->pricetime, 0); // stored, not refused
    EXPECT_EQ(symbols(dao.listSelected()), (QStringList { "GBP", "JPY", "USD" }));
}

TEST_F(DaoTest, CurrencySearchMatchesCodeOrNameLiterally)
{
    CurrencyDao dao(dbp());
    dao.saveAll({ currency("USD", "US Dollar"), currency("HKD", "HK Dollar"),
        currency("EUR", "Euro"), currency("XAU", "Gold 100%"), currency("X_Y", "Test") });
    struct Case
    {
        const char *keyword;
        QStringList expected;
    } cases[] = {
        { "dollar", { "HKD", "USD" } },
        { "eur", { "EUR" } },
        { "%", { "XAU" } },
        { "_", { "X_Y" } },
        { "", { "EUR", "HKD", "USD", "XAU", "X_Y" } },
        { "zzz", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(symbols(dao.search(QString::fromUtf8(c.keyword))), c.expected);
    }
}

TEST_F(DaoTest, KeyValueKeepsOneRowPerKey)
{
    KVDao dao(dbp());
    KeyValue first;
    first.key = QStringLiteral("book_covers");
    first.value = QStringLiteral("[\"a.png\"]");
    KeyValue second = first;
    second.value = QStringLiteral("[\"b.png\",\"c.png\"]");
    EXPECT_TRUE(dao.insertOrReplace(first));
    EXPECT_TRUE(dao.insertOrReplace(second));
    EXPECT_EQ(dao.count(), 1);
    EXPECT_EQ(dao.findById(QStringLiteral("book_covers"))->value, second.value);
    EXPECT_FALSE(dao.findById(QStringLiteral("other")));
}
