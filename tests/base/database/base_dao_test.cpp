/*
 * Runs the generic table layer against a real database: CardRow and CardRowDao drive the typed
 * calls on user_card, while RowDao drives the same operations on raw JSON rows of other tables.
 * Tests built on the BaseDaoTest fixture open a new database in a temporary directory, so no rows
 * pass from one test to another. Within a test the steps build on each other, and later counts
 * depend on what earlier calls stored. The BaseDaoText tests at the end check the SQL text
 * builders and run the keyword escaping through a LIKE query in memory.
 */
#include "base/database/base_dao.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/records/ibean.h"

#include "db_test_support.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using dbtest::count;

namespace {

// A small record of the card table, enough to drive the typed operations.
struct CardRow : IBean
{
    CardRow() = default;
    CardRow(qint64 id, QString userid, QString cardno, std::optional<qint64> sort)
        : id(id)
        , userid(std::move(userid))
        , cardno(std::move(cardno))
        , sort(sort)
    { }

    // Both -1 and 0 count as "no id yet": insertNew draws an id for such a record, while a free id
    // like 900 is kept.
    qint64 id = -1;
    QString userid;
    QString cardno;
    // Empty stands for null in the column, which differs from 0, the column's default.
    std::optional<qint64> sort;

    Json toJson() const override
    {
        Json json = Json::object();
        json["id"] = id;
        json["userid"] = userid.toStdString();
        json["cardno"] = cardno.toStdString();
        // An empty sort is written as an explicit null. Leaving the key out would store the
        // column's default of 0 instead.
        json["sort"] = sort ? Json(*sort) : Json();
        return json;
    }
    static std::optional<CardRow> fromJson(const Json &row)
    {
        // The id is the one column a row must have; userid and cardno fall back to empty strings
        // when their keys are absent.
        if (!row.is_object() || !row.contains("id"))
            return std::nullopt;
        CardRow card;
        card.id = row["id"].get<qint64>();
        card.userid = QString::fromStdString(row.value("userid", std::string()));
        card.cardno = QString::fromStdString(row.value("cardno", std::string()));
        // An absent and a null sort both leave the field empty, while a stored 0 gives a field
        // that holds 0.
        if (row.contains("sort") && !row["sort"].is_null())
            card.sort = row["sort"].get<qint64>();
        return card;
    }
};

class CardRowDao : public BaseDao<CardRow>
{
public:
    explicit CardRowDao(Database *db)
        : BaseDao("user_card", db)
    { }
    // Decides which rows become records. A refused row stays in the table, so count() and
    // listColumns() still see it while listAll() passes over it.
    std::optional<CardRow> parseFromDB(const Json &row) const override
    {
        // A card without number holds nothing worth showing.
        auto card = CardRow::fromJson(row);
        if (card && card->cardno.isEmpty())
            return std::nullopt;
        return card;
    }
};

// Builds a card of user u1. Without a sort argument the stored column becomes null, not 0.
CardRow card(qint64 id, const char *cardno, std::optional<qint64> sort = std::nullopt)
{
    return CardRow { id, QStringLiteral("u1"), QString::fromLatin1(cardno), sort };
}

class BaseDaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp before the database is opened, and gtest then skips
        // the test body, so db_ is not used while null.
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("dao.db")), QString());
    }
    Database &db() { return *db_; }

    // Declared before db_ because members are destroyed in reverse order: the database closes
    // first, then its directory is removed.
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
};

} // namespace

// The second card has the same id but no sort. If the layer merged columns, the old 5 would
// survive; the whole row is replaced, so it is gone.
TEST_F(BaseDaoTest, InsertOrReplaceReplacesTheWholeRow)
{
    CardRowDao dao(db_.get());
    EXPECT_TRUE(dao.insertOrReplace(card(1, "6222", 5)));
    EXPECT_TRUE(dao.insertOrReplace(card(1, "6333")));
    const auto found = dao.findById(1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cardno, QStringLiteral("6333"));
    EXPECT_FALSE(found->sort); // a column the record leaves null is null again
    // A null pointer and an empty optional store nothing and return false rather than throw, so
    // the count below stays 1.
    EXPECT_FALSE(dao.insertOrReplace(static_cast<const CardRow *>(nullptr)));
    EXPECT_FALSE(dao.insertOrReplace(std::optional<CardRow>()));
    EXPECT_EQ(dao.count(), 1);

    EXPECT_FALSE(dao.findById(2));
    // A null key matches no row: the lookup gives nothing and the delete returns false, both
    // without an exception.
    EXPECT_FALSE(dao.findItemById(nullptr));
    EXPECT_FALSE(dao.deleteById(nullptr));
    // The result tells whether a row was removed, so deleting the same id again gives false.
    EXPECT_TRUE(dao.deleteById(1));
    EXPECT_FALSE(dao.deleteById(1));
}

// Rows stored one after another through one statement while their columns stay the same: rows
// whose columns change between them, and a replaced row, are each stored whole.
TEST_F(BaseDaoTest, InsertOrReplaceRowsStoresEachRowWhole)
{
    CardRowDao dao(db_.get());
    // Row 3 exists beforehand with sort 9. The later row 3 carries a null sort, so a leftover 9
    // would reveal a merge instead of a replacement.
    dao.insertOrReplace(card(3, "old", 9));
    Json noSort = card(2, "6444").toJson();
    noSort.erase("sort");
    Json extraColumn = card(4, "6555").toJson();
    extraColumn["bank"] = "bank";
    // The column sets run normal, fewer, normal, more, normal. Each change must lead to a
    // statement that fits the new columns, or values would land in the wrong column or be carried
    // over from the row before.
    dao.insertOrReplaceRows({ card(1, "6222", 5).toJson(), noSort, card(3, "6333").toJson(),
        extraColumn, card(5, "6666", 7).toJson() });

    // Sorting by id makes the comparison by position possible. The bank column is read for every
    // row to show that the value of row 4 does not leak into row 5.
    const Json rows = Json(db().query("SELECT id, cardno, sort, bank FROM user_card ORDER BY id"));
    // A row without "sort" gets the column's default; one with a null "sort" stores null.
    const Json expected = Json::parse(R"([
        {"id": 1, "cardno": "6222", "sort": 5, "bank": null},
        {"id": 2, "cardno": "6444", "sort": 0, "bank": null},
        {"id": 3, "cardno": "6333", "sort": null, "bank": null},
        {"id": 4, "cardno": "6555", "sort": null, "bank": "bank"},
        {"id": 5, "cardno": "6666", "sort": 7, "bank": null}
    ])");
    EXPECT_EQ(rows, expected) << rows.dump();
}

// Checks that the key column is found per table, whatever its name or type, and that find, update
// and delete all go by it.
TEST_F(BaseDaoTest, KeyOperationsUseEachTablesOwnKey)
{
    // Members of two books share the member's user id in "id"; "pkey" tells the rows apart.
    RowDao members("book_member", db_.get());
    EXPECT_EQ(members.getPKName(), "pkey");
    members.saveAllRows({
        { { "pkey", "55_u1" }, { "id", "u1" }, { "bookid", 55 } },
        { { "pkey", "66_u1" }, { "id", "u1" }, { "bookid", 66 } },
    });
    // Both rows have "u1" in id, so a delete by that column would miss "55_u1" altogether. One row
    // with id "u1" must be left afterwards.
    EXPECT_TRUE(members.deleteById("55_u1"));
    EXPECT_EQ(members.count(Where::equals({ "id" }, { "u1" })), 1);

    struct KeyCase
    {
        const char *table;
        const char *key;
        Json row;
        // Holds the same value as the key column of the row, in the type that is bound to the
        // statement, since keys may be integers or text.
        SqlValue keyValue;
    };
    const KeyCase cases[] = {
        { "user_budget", "budgetid",
            { { "budgetid", 9 }, { "userid", "u1" }, { "bookid", -1 }, { "type", 1 },
                { "typeinfo", "2024,3" }, { "flag", 1 }, { "money", 100 } },
            9 },
        { "user_log", "logid",
            { { "logid", 1712345678901LL }, { "userid", "u1" }, { "time", 1712345678901LL } },
            1712345678901LL },
        { "book_type", "type", { { "type", 3 }, { "name", "Travel" } }, 3 },
        { "user_book2", "bookid", { { "bookid", 55 }, { "name", "Home" } }, 55 },
        { "currency3", "symbol",
            { { "symbol", "USD" }, { "name", "Dollar" }, { "type", 1 }, { "baseprice", 7.1 },
                { "pricetime", 1 } },
            "USD" },
        { "key_value", "key", { { "key", "book_covers" }, { "value", "[]" } }, "book_covers" },
        { "asset_snapshot", "dataid",
            { { "dataid", "d1" }, { "time", 1 }, { "assetid", 2 }, { "userid", "u1" },
                { "value", 3 } },
            "d1" },
    };
    // Takes one row through its whole life by key: store, find, update, delete. The final count of
    // 0 shows that the update added no second row.
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.table);
        RowDao dao(c.table, db_.get());
        EXPECT_EQ(dao.getPKName(), c.key);
        EXPECT_TRUE(dao.insertOrReplaceRow(c.row));
        const auto row = dao.findItemById(c.keyValue);
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[c.key], c.row[c.key]);
        // The fields include the key itself with its present value, which is accepted. Changing a
        // key to one that another row holds throws, as DeleteByIdsUpdatesAndCounts shows.
        EXPECT_TRUE(dao.updateFields(c.keyValue, c.row));
        EXPECT_TRUE(dao.deleteById(c.keyValue));
        EXPECT_EQ(dao.count(), 0);
    }

    // Tables without key refuse key operations instead of matching some other column.
    for (const char *table : { "asset_type", "bank", "common_question" }) {
        SCOPED_TRACE(table);
        RowDao dao(table, db_.get());
        // Creating a DAO for a table without key works, and listing or counting needs no key. The
        // calls that need one throw, insertNewRow among them because it has to place a new id.
        EXPECT_FALSE(dao.hasKey());
        EXPECT_THROW(dao.getPKName(), DbError);
        EXPECT_THROW(dao.findItemById(1), DbError);
        EXPECT_THROW(dao.deleteById(1), DbError);
        EXPECT_THROW(dao.deleteByIds({ 1 }), DbError);
        EXPECT_THROW(dao.updateFields(1, { { "name", "x" } }), DbError);
        EXPECT_THROW(dao.insertNewRow({ { "name", "x" } }), DbError);
    }
    // An unknown table is refused by the constructor, before any operation is tried.
    EXPECT_THROW(RowDao("no_such_table", db_.get()), DbError);
}

// A null meant for a NOT NULL column becomes 0 or an empty text, or the column's default where it
// has one, so one gap in a record does not make the insert fail. Columns that allow null keep it.
TEST_F(BaseDaoTest, NullInANotNullColumnStoresTheNeutralValue)
{
    struct NeutralCase
    {
        const char *table;
        Json row;
        const char *column;
        Json stored;
    };
    const NeutralCase cases[] = {
        { "currency3",
            { { "symbol", "EUR" }, { "name", "Euro" }, { "sign", "€" }, { "iscommon", nullptr },
                { "type", 0 }, { "baseprice", 7.8 }, { "pricetime", nullptr },
                { "logo", nullptr } },
            "pricetime", 0 },
        { "currency3",
            { { "symbol", "JPY" }, { "name", "Yen" }, { "iscommon", nullptr }, { "type", 0 },
                { "baseprice", 0.05 }, { "pricetime", 5 } },
            "iscommon", 0 }, // the column's own default
        { "user_asset",
            { { "id", 3 }, { "userid", "u1" }, { "name", "Card" }, { "icon", nullptr },
                { "money", 10 }, { "type", 2 }, { "stype", 0 } },
            "icon", "" },
        { "user_budget",
            { { "budgetid", 4 }, { "userid", "u1" }, { "bookid", -1 }, { "type", 1 },
                { "typeinfo", nullptr }, { "flag", 2 }, { "money", 50 } },
            "typeinfo", "" },
        { "user_asset", // a key the record does not write at all
            { { "id", 5 }, { "userid", "u1" }, { "name", "Cash" }, { "icon", "cash" },
                { "type", 1 }, { "stype", 0 } },
            "money", 0 },
        { "bank", { { "name", "B" }, { "type2", nullptr } }, "type2", nullptr }, // may be null
    };
    for (const NeutralCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        RowDao dao(c.table, db_.get());
        EXPECT_TRUE(dao.insertOrReplaceRow(c.row));
        // Reads the row as raw JSON, so the value compared is the one in the table, with no record
        // reader in between.
        const auto rows = dao.listAllRaw();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back()[c.column], c.stored);
        // Several cases use the same table, such as EUR and JPY in currency3. Emptying it keeps
        // rows.back() the row of the current case.
        dao.deleteAll();
    }

    // A whole server list with one incomplete entry is stored.
    RowDao currencies("currency3", db_.get());
    currencies.saveAllRows({
        { { "symbol", "USD" }, { "name", "Dollar" }, { "type", 0 }, { "baseprice", 7.1 },
            { "pricetime", 1700000000 } },
        { { "symbol", "HKD" }, { "name", "HK Dollar" }, { "type", 0 }, { "baseprice", nullptr },
            { "pricetime", nullptr } },
    });
    // The nulls in HKD neither drop that row nor undo USD, which was saved in the same call.
    EXPECT_EQ(currencies.count(), 2);

    // Updates of NOT NULL columns to null store the neutral value too.
    EXPECT_TRUE(currencies.updateFields("USD", { { "pricetime", nullptr } }));
    EXPECT_EQ(db().queryValue("SELECT pricetime FROM currency3 WHERE symbol='USD'"), 0);
    // A null key is never made up: it fails loudly.
    RowDao logs("user_log", db_.get());
    // With a neutral 0 as logid, all such records would share one key and replace each other, so
    // the key column is left out of the rule.
    EXPECT_THROW(logs.insertOrReplaceRow({ { "logid", nullptr }, { "time", 1 } }), DbError);
}

TEST_F(BaseDaoTest, SaveAllWithClearingIsAllOrNothing)
{
    CardRowDao dao(db_.get());
    dao.saveAll(std::vector<CardRow> { card(1, "a"), card(2, "b") });
    ASSERT_EQ(dao.count(), 2);

    // The second row breaks (a text key in an integer key column): the clearing is undone too.
    RowDao rows("user_card", db_.get());
    // Clearing and storing id 3 succeed before the second row fails. Without a rollback the count
    // would be 1; with it, cards 1 and 2 are back and the count is 2.
    EXPECT_THROW(rows.saveAllRows({ { { "id", 3 }, { "cardno", "c" } },
                                      { { "id", "not a number" }, { "cardno", "d" } } },
                     true),
        DbError);
    EXPECT_EQ(dao.count(), 2);
    // A transaction left open by the failure would swallow the saves that follow.
    EXPECT_FALSE(db().inTransaction());

    // Nulls are skipped; an empty list with clearing empties the table.
    dao.saveAll(
        std::vector<std::optional<CardRow>> { card(4, "d"), std::nullopt, card(5, "e") }, true);
    EXPECT_EQ(dao.count(), 2);
    EXPECT_TRUE(dao.findById(4));
    dao.saveAll(std::vector<CardRow> {}, true);
    EXPECT_EQ(dao.count(), 0);

    // Inside a caller's transaction the save is part of it.
    {
        // The transaction ends without a commit and so rolls back. A saveAll that committed by
        // itself would leave card 6 behind.
        Transaction tx(db());
        dao.saveAll(std::vector<CardRow> { card(6, "f") });
    }
    EXPECT_EQ(dao.count(), 0);
}

TEST_F(BaseDaoTest, DeleteByIdsUpdatesAndCounts)
{
    CardRowDao dao(db_.get());
    dao.saveAll(std::vector<CardRow> { card(1, "a", 1), card(2, "b", 2), card(3, "c", 3) });

    // An empty list gives false, but ids that match nothing still give true. The result therefore
    // does not tell whether rows were removed, unlike that of deleteById.
    EXPECT_FALSE(dao.deleteByIds({}));
    EXPECT_TRUE(dao.deleteByIds({ 99, 98 }));
    EXPECT_TRUE(dao.deleteByIds({ 1, 99 }));
    EXPECT_EQ(dao.count(), 2);

    EXPECT_TRUE(dao.updateFields(2, { { "cardno", "bb" }, { "remark", nullptr } }));
    // No row has id 42, so the update reports false and creates nothing.
    EXPECT_FALSE(dao.updateFields(42, { { "cardno", "x" } }));
    EXPECT_EQ(dao.findById(2)->cardno, QStringLiteral("bb"));
    EXPECT_EQ(dao.findById(2)->sort, 2); // untouched
    // Having no fields to set is an error, and so is a column the table lacks; neither is passed
    // over in silence.
    EXPECT_THROW(dao.updateFields(2, Json::object()), DbError);
    EXPECT_THROW(dao.updateFields(2, { { "nosuch", 1 } }), DbError);
    // Moving a row onto another row's key fails instead of replacing that row.
    EXPECT_THROW(dao.updateFields(2, { { "id", 3 } }), DbError);
    EXPECT_EQ(dao.count(), 2);

    // The suffix ">" means "at least": sort>=3 matches card 3 but not card 2 with sort 2. The call
    // returns the number of rows changed.
    EXPECT_EQ(dao.updateFieldsBy(
                  Where::equals({ "userid", "sort>" }, { "u1", 3 }), { { "remark", "late" } }),
        1);
    // The suffix "!" means "not equal", so card 2 goes and card 3 stays.
    EXPECT_EQ(dao.deleteAll(Where::equals({ "sort!" }, { 3 })), 1);
    EXPECT_EQ(dao.count(), 1);
    // An empty condition list is refused rather than taken as "every row".
    EXPECT_THROW(dao.deleteAll(Where::equals({}, {})), DbError);
    // The same refusal holds for updates and for free SQL conditions. Emptying a table takes a
    // call without any condition, as in deleteAll().
    EXPECT_THROW(dao.updateFieldsBy(Where::sql({}, {}), { { "remark", "x" } }), DbError);
    EXPECT_EQ(dao.count(), 1);
}

TEST_F(BaseDaoTest, ListsWithConditionsOrderLimitAndColumns)
{
    CardRowDao dao(db_.get());
    // Card 3 has an empty number, so parseFromDB refuses it. It still takes part in SQL
    // conditions, ordering and limits.
    dao.saveAll(std::vector<CardRow> { card(1, "a", 2), card(2, "b", 1), card(3, "", 1),
        CardRow { 4, QStringLiteral("u2"), QStringLiteral("d"), 0 } });

    struct ListCase
    {
        const char *name;
        Where where;
        std::vector<OrderByCol> orderBy;
        // The limit counts table rows, before they are parsed, so a list can be shorter than its
        // limit: limit 2 reads rows 4 and 3 and returns card 4.
        std::optional<qint64> limit;
        std::vector<qint64> ids;
    };
    // In the case with the OR, the parentheses matter. Without them AND binds tighter, and "sort=0
    // OR (sort=1 AND userid='u1')" would also return card 4 of user u2. In the ordered case the
    // rows come as 3, 2, 1, and card 3 then drops out.
    const ListCase cases[] = {
        { "everything", {}, {}, {}, { 1, 2, 4 } }, // the row without number gives no record
        { "equals", Where::equals({ "userid" }, { "u1" }), {}, {}, { 1, 2 } },
        { "ordered", Where::equals({ "userid" }, { "u1" }), { { "sort", true }, { "id", false } },
            {}, { 2, 1 } },
        { "free conditions keep their OR inside",
            Where::sql({ "sort=? OR sort=?", "userid=?" }, { 0, 1, "u1" }), { { "id", true } }, {},
            { 2 } },
        { "limit", {}, { { "id", false } }, 2, { 4 } }, // rows 4 and 3; 3 gives no record
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qint64> ids;
        for (const CardRow &found : dao.listAll(c.where, c.orderBy, c.limit))
            ids.push_back(found.id);
        EXPECT_EQ(ids, c.ids);
    }

    // The filter sees parsed records. Row 3 also has sort 1 but gives no record, so card 2 is the
    // single match.
    const auto filtered = dao.listAll({}, {}, {}, [](const CardRow &c) { return c.sort == 1; });
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].id, 2);

    // Column lists are not parsed into records, so all four rows come back, each holding just the
    // requested column.
    const auto rows = dao.listColumns({ "id" });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].size(), 1u);
    EXPECT_EQ(dao.count(Where::equals({ "sort" }, { 1 })), 2);
}

// Column names cannot be bound as parameters and become part of the SQL text, so each name is
// checked against the table. The loop tries every place that takes a name: condition, order,
// column list, insert and update.
TEST_F(BaseDaoTest, NamesFromOutsideTheTableAreRefused)
{
    CardRowDao dao(db_.get());
    dao.insertOrReplace(card(1, "a"));
    const std::vector<std::string> hostile
        = { "id=1 OR 1", "nosuch", "id\" OR \"1", "sort;DROP TABLE user_card", "" };
    for (const std::string &name : hostile) {
        SCOPED_TRACE(name);
        EXPECT_THROW(dao.listAllRaw(Where::equals({ name }, { 1 })), DbError);
        EXPECT_THROW(dao.listAllRaw({}, { { name, true } }), DbError);
        EXPECT_THROW(dao.listColumns({ name }), DbError);
        EXPECT_THROW(dao.insertOrReplaceRow({ { "id", 2 }, { name, 1 } }), DbError);
        EXPECT_THROW(dao.updateFields(1, { { name, 1 } }), DbError);
    }
    EXPECT_EQ(dao.count(), 1);
    // Values are never SQL, whatever they hold.
    EXPECT_EQ(dao.count(Where::equals({ "cardno" }, { "a' OR '1'='1" })), 0);
}

TEST_F(BaseDaoTest, InsertNewNeverReplacesAnExistingRow)
{
    // Fixes the current time, so the millisecond part of a generated id can be checked below.
    FakeClock clock(1700000000000LL);
    CardRowDao dao(db_.get());
    dao.insertOrReplace(card(500, "existing"));

    // The drawn id is taken: another one is drawn, the existing card stays.
    std::vector<qint64> draws { 500, 500, 777 };
    // Hands out the listed ids in order. The list holds exactly as many as are needed, two clashes
    // with 500 and then the free 777, because front() must not be called on an empty vector.
    auto next = [&draws] {
        const qint64 id = draws.front();
        draws.erase(draws.begin());
        return id;
    };
    EXPECT_EQ(dao.insertNew(card(-1, "new"), next), 777);
    EXPECT_EQ(dao.findById(500)->cardno, QStringLiteral("existing"));
    EXPECT_EQ(dao.findById(777)->cardno, QStringLiteral("new"));

    // A record that brings its own id keeps it when it is free.
    EXPECT_EQ(dao.insertNew(card(900, "own")), 900);

    // Without an id of its own a record gets a new local id (milliseconds, then six digits).
    const qint64 id = dao.insertNew(card(0, "fresh"));
    // The id is milliseconds times 1000000 plus a number from 100000 to 199999. An id of
    // 1700000000000123456 splits into 1700000000000 and 123456.
    EXPECT_GE(id / 1000000, 1700000000000LL);
    EXPECT_GE(id % 1000000, 100000);
    EXPECT_LT(id % 1000000, 200000);

    // Moving a row to a new id draws again on a clash and never replaces a row.
    std::vector<qint64> moves { 900, 1234 };
    // The first id, 900, belongs to the card "own" stored above, so the move has to ask again and
    // gets 1234.
    auto nextMove = [&moves] {
        const qint64 moved = moves.front();
        moves.erase(moves.begin());
        return moved;
    };
    EXPECT_EQ(dao.moveToNewId(777, nextMove), 1234);
    EXPECT_EQ(dao.findById(900)->cardno, QStringLiteral("own"));
    EXPECT_EQ(dao.findById(1234)->cardno, QStringLiteral("new"));
    // Row 777 has moved away, so there is nothing left to move, and the call reports that without
    // an exception.
    EXPECT_FALSE(dao.moveToNewId(777));

    // Text keys take no generated ids.
    EXPECT_THROW(RowDao("bill_tags8", db_.get()).insertNewRow({ { "name", "x" } }), DbError);
}

TEST(BaseDaoText, WhereAndOrderBuilders)
{
    struct WhereCase
    {
        // No list at all gives no SQL, while an empty list gives an empty text; the builder keeps
        // the two apart.
        std::optional<std::vector<std::string>> wheres;
        // When true, the entries are column names with an optional suffix: "type!" gives type!=?,
        // "time>" gives time>=?. When false, they are free conditions, each put in parentheses
        // before they are joined with AND.
        bool equals;
        std::optional<std::string> sql;
    };
    const WhereCase cases[] = {
        { std::nullopt, true, std::nullopt },
        { std::vector<std::string> {}, true, "" },
        { std::vector<std::string> { "c" }, true, " c=? " },
        { std::vector<std::string> { "userid", "bookid" }, true, " userid=? AND bookid=? " },
        { std::vector<std::string> { "type!", "time>", "time<" }, true,
            " type!=? AND time>=? AND time<=? " },
        { std::vector<std::string> { "a=? OR b=?", "c>?" }, false, " (a=? OR b=?) AND (c>?) " },
    };
    for (const WhereCase &c : cases)
        EXPECT_EQ(RowDao::generateWhereAndSQL(c.wheres, c.equals), c.sql);

    // Without columns there is no order text at all, not an empty one.
    EXPECT_EQ(RowDao::buildOrderSQL({}), std::nullopt);
    EXPECT_EQ(RowDao::buildOrderSQL({ { "time", false }, { "packid", false }, { "id", false } }),
        " time DESC, packid DESC, id DESC");
    EXPECT_EQ(OrderByCol({ "sort", true }).toString(), "sort ASC");
}

TEST(BaseDaoText, EscapedKeywordsMatchLiterally)
{
    EXPECT_EQ(RowDao::escapeKeyword(QString()), QString());
    // A slash goes before each wildcard and before each slash of the keyword itself, since a
    // single slash would be read as the escape sign.
    EXPECT_EQ(RowDao::escapeKeyword(QStringLiteral("50%_a/b")), QStringLiteral("50/%/_a//b"));
    EXPECT_EQ(RowDao::escapeKeyword(QStringLiteral("[x](y)'&")), QStringLiteral("/[x/]/(y/)/'/&"));
    // LIKE in SQLite has no escape character unless the clause names one, so this text must follow
    // every pattern made by escapeKeyword.
    EXPECT_EQ(RowDao::escapeValue(), " ESCAPE '/'");

    Database db(QStringLiteral(":memory:"));
    db.exec("CREATE TABLE t (name TEXT)");
    for (const char *name : { "50%_off/x", "50 off", "500ff/x", "a[b]" })
        db.execute("INSERT INTO t VALUES (?)", { name });
    // Counts the names that contain the keyword. The outer percent signs are added after the
    // escaping and so remain wildcards.
    const auto matches = [&](const char *keyword) {
        const QString pattern = QStringLiteral("%")
            + RowDao::escapeKeyword(QString::fromUtf8(keyword)) + QStringLiteral("%");
        return count(
            db, "SELECT count(*) FROM t WHERE name LIKE ?" + RowDao::escapeValue(), { pattern });
    };
    // Unescaped, "50%_" would also match "50 off" and "500ff/x", and "_" would match all four
    // names.
    EXPECT_EQ(matches("50%_"), 1);
    EXPECT_EQ(matches("f/x"), 2);
    EXPECT_EQ(matches("_"), 1);
    EXPECT_EQ(matches("[b]"), 1);
}
