// The smaller account-side tables: snapshots, account types, banks, the card wallet and the
// cards left out of the interest-free comparison.
#include "base/database/asset_snapshot_dao.h"
#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/database/card_dao.h"
#include "base/database/db_error.h"
#include "base/database/grace_period_disable_dao.h"
#include "base/records/json_utils.h"
#include "support/account_records_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

Bank makeBank(
    const QString &name, const QString &name2 = QString(), const QString &name3 = QString())
{
    Bank bank;
    bank.name = name;
    bank.name2 = name2;
    bank.name3 = name3;
    return bank;
}

// Keeps the order of the result, so comparing with an expected list checks the order of the rows
// as well as their presence.
QStringList namesOf(const QList<Bank> &banks)
{
    QStringList names;
    for (const Bank &bank : banks)
        names.append(bank.name);
    return names;
}

} // namespace

TEST_F(DaoOtherTest, SnapshotsOfOneAccountUpToAnEnd)
{
    AssetSnapshotDao dao(dbp());
    const Asset asset = makeAsset(7, QStringLiteral("u1"), 1, 11, QStringLiteral("Wallet"));
    const auto snap = [](const QString &dataid, qint64 assetId, const QString &user, qint64 time) {
        return AssetSnapshot(assetId, dataid, false, time, user, 12.5);
    };
    // The end passed below is 200, so b at 200 must still be found while c at 201 falls out. Row d
    // belongs to another account and e to another user, though both lie within the time range.
    dao.saveAll(QList<AssetSnapshot> { snap("a", 7, "u1", 100), snap("b", 7, "u1", 200),
        snap("c", 7, "u1", 201), snap("d", 8, "u1", 100), snap("e", 7, "u2", 100) });
    // A row that holds no snapshot, stored before the last good one, is skipped.
    db().exec("INSERT INTO asset_snapshot(dataid, time, assetid, userid, value) "
              "VALUES ('bad', 150, 7, 'u1', 'abc')");
    // A value of 0 is a real number, so unlike 'abc' this row must load and not be taken for a
    // missing value.
    db().exec("INSERT INTO asset_snapshot(dataid, time, assetid, userid, value) "
              "VALUES ('whole', 160, 7, 'u1', 0)");

    const QList<AssetSnapshot> snaps = dao.loadByAsset(QStringLiteral("u1"), asset, 200);
    ASSERT_EQ(snaps.size(), 3);
    // The result is not sorted by time: whole at 160 comes after b at 200.
    EXPECT_EQ(snaps[0].dataid, QStringLiteral("a"));
    EXPECT_EQ(snaps[1].dataid, QStringLiteral("b"));
    EXPECT_EQ(snaps[2].dataid, QStringLiteral("whole"));
    EXPECT_EQ(jsonDump(snaps[2].toJson()["value"]), QStringLiteral("0"));
    for (const AssetSnapshot &s : snaps) {
        ASSERT_TRUE(s.asset.has_value());
        EXPECT_EQ(s.asset->name, QStringLiteral("Wallet"));
    }
}

TEST_F(DaoOtherTest, TablesWithoutKeyAreReplacedWholeAndRefuseKeyOperations)
{
    BankDao banks(dbp());
    banks.saveAll(QList<Bank> { makeBank("A"), makeBank("B") }, true);
    // Passing true makes the save replace the whole table, so A and B are gone afterwards and C
    // alone is left.
    banks.saveAll(QList<Bank> { makeBank("C") }, true);
    EXPECT_EQ(namesOf(banks.search(QString())), QStringList { "C" });
    // Without a key, a lookup by id is refused with an error instead of coming back empty, so a
    // caller cannot mistake it for a row not found.
    EXPECT_THROW(banks.findById(1), DbError);
    EXPECT_THROW(banks.deleteById(1), DbError);

    AssetTypeDao types(dbp());
    AssetTypeWrapper header;
    header.name = QStringLiteral("Cash");
    // Two identical rows are both kept, since no key makes the second overwrite the first.
    types.saveAll(QList<AssetTypeWrapper> { header, header }, true);
    const std::vector<AssetTypeWrapper> listed = types.listAll();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].isHeader());
    EXPECT_THROW(types.updateFields(1, Json { { "name", "x" } }), DbError);
}

TEST_F(DaoOtherTest, BankSearchMatchesAnyNameLiterally)
{
    BankDao dao(dbp());
    dao.saveAll(QList<Bank> { makeBank("China Merchants", "CMB", "招商银行"),
        makeBank("Agricultural", "ABC", "农业银行"), makeBank("Fifty%Off", "x_y"),
        makeBank("Fifty Percent", "xzy") });

    struct Case
    {
        const char *keyword;
        QStringList names;
    };
    // Expected names stand in the order the banks were saved. A lone quote must match nothing and
    // leave the SQL intact, while an empty keyword lists every bank.
    const Case cases[] = {
        { "MB", { "China Merchants" } }, // second name, inside
        { "农业", { "Agricultural" } }, // third name
        { "a", { "China Merchants", "Agricultural" } }, // LIKE ignores ASCII case
        { "%", { "Fifty%Off" } }, // not a wildcard
        { "x_y", { "Fifty%Off" } }, // "_" is not a wildcard either
        { "'", {} },
        { "", { "China Merchants", "Agricultural", "Fifty%Off", "Fifty Percent" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(namesOf(dao.search(QString::fromUtf8(c.keyword))), c.names);
    }
}

TEST_F(DaoOtherTest, CardsReorderAndDelete)
{
    CardDao dao(dbp());
    QList<Card> cards { Card(1, "u1", 0), Card(2, "u1", 1), Card(3, "u1", 2) };
    dao.saveAll(cards);
    std::reverse(cards.begin(), cards.end());
    dao.reOrder(cards);
    // Reversed, the cards stand as 3, 2, 1 and get the positions 0, 1, 2, so the ascending list
    // starts with card 3, and card 1 ends with sort 2.
    const std::vector<Card> sorted = dao.listAll(Where(), { { "sort", true } });
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].id, 3);
    EXPECT_EQ(sorted[2].id, 1);
    EXPECT_EQ(sorted[2].sort, 2);
    EXPECT_TRUE(dao.deleteById(2));
    EXPECT_EQ(dao.count(), 2);
}

TEST_F(DaoOtherTest, GracePeriodSwitchesAreReplacedWhole)
{
    GracePeriodDisableDao dao(dbp());
    dao.saveAll(QList<GracePeriodDisable> { GracePeriodDisable(1), GracePeriodDisable(2) }, true);
    // Id 2 is in both batches and must not clash with its earlier row; id 1 is only in the first
    // and disappears.
    dao.saveAll(QList<GracePeriodDisable> { GracePeriodDisable(2), GracePeriodDisable(3) }, true);
    EXPECT_EQ(dao.listIds(), (QSet<qint64> { 2, 3 }));
    EXPECT_EQ(GracePeriodDisable(3).toJson(), Json::parse(R"({"id": 3})"));
    // A missing id and an id given as text are both refused; the string "3" is not converted to a
    // number.
    EXPECT_THROW(GracePeriodDisable::fromJson(Json::object()), JsonTypeError);
    EXPECT_THROW(GracePeriodDisable::fromJson(Json::parse(R"({"id": "3"})")), JsonTypeError);
}
