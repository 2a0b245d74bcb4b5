#include "base/database/currency_dao.h"
#include "base/database/kv_dao.h"
#include "base/kv/kv.h"

#include "support/dao_fixture.h"
#include "support/temp_settings.h"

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

// Each user's marks (his toggles and those his fetched lists carried) are kept in his settings and
// win over later lists for him; the shared rows hold no one's. Who is signed in is the settings'
// user scope.
TEST_F(DaoTest, CurrencyMarksAreEachUsersOwn)
{
    TempSettings settings;
    CurrencyDao dao(dbp());
    KV::setUserScope(QStringLiteral("u1"));
    dao.saveAll({ currency("USD", "US Dollar", Currency::kCommon),
        currency("EUR", "Euro", Currency::kNotCommon), currency("JPY", "Yen", 0),
        currency("GBP", "Pound", Currency::kCommon) });
    ASSERT_TRUE(CurrencyDao::saveUserMark(QStringLiteral("USD"), Currency::kNotCommon));
    ASSERT_TRUE(CurrencyDao::saveUserMark(QStringLiteral("EUR"), Currency::kCommon));
    EXPECT_FALSE(CurrencyDao::saveUserMark(QStringLiteral("JPY"), 0));
    // The server's next list says otherwise, and one entry has no price time.
    const QList<Currency> given = dao.saveAll({ currency("USD", "US Dollar", Currency::kCommon),
        currency("EUR", "Euro", Currency::kNotCommon), currency("JPY", "Yen", Currency::kCommon),
        currency("HKD", "HK Dollar", 0, std::nullopt), currency("GBP", "Pound", 0) });
    EXPECT_EQ(given.at(0).iscommon, Currency::kNotCommon);
    EXPECT_EQ(given.at(1).iscommon, Currency::kCommon);
    EXPECT_EQ(given.at(4).iscommon, Currency::kCommon);
    EXPECT_EQ(dao.findById(QStringLiteral("HKD"))->pricetime, 0); // stored, not refused
    EXPECT_EQ(countRows("SELECT count(*) FROM currency3 WHERE iscommon <> 0"), 0);

    // B, before any list of his own: nothing selected; A's marks stay A's.
    struct Case
    {
        const char *user; // null: nobody
        QStringList selected;
    } cases[] = {
        { "u1", { "EUR", "GBP", "JPY" } },
        { "u2", {} },
        { nullptr, {} },
        { "u1", { "EUR", "GBP", "JPY" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user ? c.user : "nobody");
        KV::setUserScope(c.user ? std::optional(QString::fromLatin1(c.user)) : std::nullopt);
        EXPECT_EQ(symbols(dao.listSelected()), c.selected);
        const QList<Currency> found = dao.search(QStringLiteral("Euro"));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().iscommon == Currency::kCommon, c.selected.contains("EUR"));
    }

    // B's list and his own toggle change nothing of A's.
    KV::setUserScope(QStringLiteral("u2"));
    dao.saveAll({ currency("USD", "US Dollar", Currency::kCommon), currency("EUR", "Euro", 0) });
    ASSERT_TRUE(CurrencyDao::saveUserMark(QStringLiteral("HKD"), Currency::kCommon));
    EXPECT_EQ(symbols(dao.listSelected()), (QStringList { "HKD", "USD" }));
    KV::setUserScope(QStringLiteral("u1"));
    EXPECT_EQ(symbols(dao.listSelected()), (QStringList { "EUR", "GBP", "JPY" }));

    // Marks that cannot be read count as none.
    KV::saveUserString(CurrencyDao::kMarksKey, QStringLiteral("{\"USD\":"));
    EXPECT_TRUE(dao.listSelected().isEmpty());
    KV::setUserScope(std::nullopt);
}

// A list whose new marks cannot be written is not stored: the failure reaches the caller (who
// fetches it again), the rows keep their prices and the user's marks stay what they were, in
// memory and in the file; so does a toggle the file refuses.
TEST_F(DaoTest, CurrencyMarksTheSettingsRefuseChangeNothing)
{
    TempSettings settings;
    CurrencyDao dao(dbp());
    KV::setUserScope(QStringLiteral("u1"));
    dao.saveAll({ currency("USD", "US Dollar", Currency::kCommon) });
    settings.refuseWrites();

    Currency repriced = currency("USD", "US Dollar", 0);
    repriced.baseprice = 9;
    EXPECT_THROW(
        dao.saveAll({ repriced, currency("EUR", "Euro", Currency::kCommon) }), KvWriteError);
    EXPECT_DOUBLE_EQ(dao.findById(QStringLiteral("USD"))->baseprice, 1.5);
    EXPECT_FALSE(dao.findById(QStringLiteral("EUR")));
    EXPECT_EQ(symbols(dao.listSelected()), QStringList { "USD" });
    EXPECT_FALSE(CurrencyDao::saveUserMark(QStringLiteral("USD"), Currency::kNotCommon));
    EXPECT_EQ(symbols(dao.listSelected()), QStringList { "USD" });

    settings.refuseWrites(false);
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("theme_id"), QStringLiteral("dark")));
    settings.reopen();
    KV::setUserScope(QStringLiteral("u1"));
    EXPECT_EQ(symbols(dao.listSelected()), QStringList { "USD" });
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
