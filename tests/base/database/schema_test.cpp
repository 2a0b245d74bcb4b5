#include "base/database/account_day_sums.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/schema.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"

#include "db_test_support.h"
#include "old_schemas.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using dbtest::columnNames;
using dbtest::count;
using dbtest::objectNames;
using dbtest::writeFile;

namespace {

// The layout of a new file: every table with its number of columns and its key ("" for none),
// and the file's primary key where it is not that key (null: the same).
struct TableCase
{
    const char *table;
    size_t columns;
    const char *key;
    const char *fileKey = nullptr;
};

const TableCase kTables[] = {
    { "user_bill", 24, "id" },
    { "category", 10, "id" },
    { "category_icon", 4, "id" },
    { "asset_type", 2, "" },
    { "user_asset", 18, "id" },
    { "bank", 6, "" },
    { "user_card", 9, "id" },
    // Books are one row per book and holder, through a unique index.
    { "user_book2", 13, "bookid", "" },
    { "book_type", 5, "type" },
    { "key_value", 2, "key" },
    { "user_budget", 10, "budgetid" },
    { "user_installment", 18, "id" },
    { "user_repeattask", 9, "id" },
    { "book_member", 5, "pkey" },
    { "currency3", 8, "symbol" },
    { "user_log", 5, "logid" },
    { "common_question", 5, "" },
    { "asset_snapshot", 6, "dataid" },
    { "grace_period_disable", 1, "id" },
    { "bill_tag_groups", 6, "id" },
    { "bill_tags8", 10, "id" },
    { "pull_kept_bill", 6, "" },
};

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Writes a file of `version` holding every table of this schema but `older`, then runs
    // `script` on it (the older table in its earlier layout, the rows).
    void writeOlderFile(int version, std::string_view older, const char *script)
    {
        Database db(path());
        for (const TableDef &table : Schema::tables()) {
            if (table.name != older)
                db.exec(Schema::createSql(table));
        }
        db.exec(script);
        db.setUserVersion(version);
    }
    QString path(const char *name = "nelvoxapp.db") const
    {
        return dir_.filePath(QString::fromLatin1(name));
    }
    // A file of `version` with the current tables and what `script` adds, opened by this
    // program (upgraded) for user u1.
    std::unique_ptr<Database> openFileOf(int version, const char *script)
    {
        writeOlderFile(version, {}, script);
        return DBProvider::openDatabase(path(), QStringLiteral("u1"));
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(SchemaTest, NewFileHasEveryTableAtTheCurrentVersion)
{
    auto db = DBProvider::openDatabase(path(), QString());
    EXPECT_EQ(db->userVersion(), Schema::kVersion);

    std::set<std::string> expectedTables { "sqlite_sequence" }; // kept by AUTOINCREMENT
    // The remark index: its virtual table and the tables FTS5 keeps for it.
    for (const char *suffix : { "", "_config", "_content", "_data", "_docsize", "_idx" })
        expectedTables.insert(std::string(Schema::kRemarkIndex) + suffix);
    expectedTables.insert(
        std::string(Schema::kRemarkIndexPending)); // bills whose entry is out of date
    // The account day sums.
    for (std::string_view table :
        { AccountDaySums::kTable, AccountDaySums::kRestTable, AccountDaySums::kMetaTable })
        expectedTables.insert(std::string(table));
    for (const TableCase &c : kTables) {
        SCOPED_TRACE(c.table);
        expectedTables.insert(c.table);
        const auto columns = db->columns(c.table);
        EXPECT_EQ(columns->size(), c.columns);
        std::string key;
        for (const ColumnInfo &info : *columns) {
            if (info.primaryKeyIndex > 0)
                key = info.name;
        }
        EXPECT_EQ(key, c.fileKey ? c.fileKey : c.key);
        ASSERT_NE(Schema::table(c.table), nullptr);
        EXPECT_EQ(Schema::table(c.table)->key, c.key);
    }
    EXPECT_EQ(objectNames(*db, "table"), expectedTables);

    EXPECT_EQ(columnNames(*db, "user_bill"),
        (std::vector<std::string> { "id", "userid", "type", "remark", "money", "status", "cateid",
            "time", "createtime", "updatetime", "assetid", "fromid", "targetid", "descinfo",
            "extra", "fromact", "targetact", "packid", "bookid", "images", "platform", "username",
            "bookname", "tags" }));
    EXPECT_EQ(db->column("user_bill", "packid")->defaultSql, "-1");
    EXPECT_EQ(db->column("bank", "type2")->defaultSql, "''");
    EXPECT_EQ(db->column("user_log", "logid")->declaredType, "INT");
    EXPECT_TRUE(db->column("currency3", "pricetime")->notNull);
    EXPECT_EQ(db->column("currency3", "iscommon")->defaultSql, "0");

    std::set<std::string> expectedIndexes;
    for (const IndexDef &index : Schema::indexes())
        expectedIndexes.insert(index.name);
    std::set<std::string> indexes;
    for (const std::string &name : objectNames(*db, "index")) {
        if (name.rfind("sqlite_autoindex", 0) != 0)
            indexes.insert(name);
    }
    EXPECT_EQ(indexes, expectedIndexes);
    EXPECT_EQ(db->queryValue("PRAGMA journal_mode"), "wal");
}

TEST_F(SchemaTest, FileAtTheCurrentVersionRunsNoStep)
{
    // Whatever a file of this version holds, opening neither creates nor alters tables.
    writeFile(path(),
        "CREATE TABLE user_bill (id INTEGER PRIMARY KEY, money NUMBER NOT NULL,"
        " bookid INTEGER, time INTEGER, packid INTEGER, userid TEXT, cateid INTEGER,"
        " status INTEGER); PRAGMA user_version="
            + std::to_string(Schema::kVersion) + ";");
    auto db = DBProvider::openDatabase(path(), QString());
    EXPECT_EQ(objectNames(*db, "table"), (std::set<std::string> { "user_bill" }));
    EXPECT_EQ(columnNames(*db, "user_bill").size(), 8u);
}

namespace {

struct UpgradeCase
{
    const char *name;
    const char *script;
};

const UpgradeCase kUpgrades[] = {
    { "v1", kSchemaV1 },
    { "v12", kSchemaV12 },
    { "v20", kSchemaV20 },
    { "v310", kSchemaV310 },
};

} // namespace

TEST_F(SchemaTest, EveryOlderFileEndsWithTheCurrentLayout)
{
    auto fresh = DBProvider::openDatabase(path("fresh.db"), QString());
    for (const UpgradeCase &c : kUpgrades) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        writeFile(file, c.script);
        auto db = DBProvider::openDatabase(file, QStringLiteral("u1"));
        EXPECT_EQ(db->userVersion(), Schema::kVersion);
        for (const TableDef &table : Schema::tables()) {
            SCOPED_TRACE(table.name);
            std::vector<std::string> expected = columnNames(*fresh, table.name);
            // The bill table's "tags" column only exists in files created at this version.
            if (table.name == "user_bill")
                expected.pop_back();
            EXPECT_EQ(columnNames(*db, table.name), expected);
        }
        for (const IndexDef &index : Schema::indexes())
            EXPECT_TRUE(objectNames(*db, "index").contains(index.name)) << index.name;
    }
}

TEST_F(SchemaTest, UpgradeFromTheOldestVersionKeepsTheData)
{
    writeFile(path(), kSchemaV1);
    auto db = DBProvider::openDatabase(path(), QStringLiteral("u1"));
    const auto bill
        = db->queryFirst("SELECT * FROM user_bill WHERE id=?", { 1600000000000123456LL });
    ASSERT_TRUE(bill);
    EXPECT_EQ((*bill)["remark"], "lunch");
    EXPECT_DOUBLE_EQ((*bill)["money"].get<double>(), 25.5);
    EXPECT_EQ((*bill)["extra"], R"({"fee":0})");
    // Columns added later carry their defaults.
    EXPECT_EQ((*bill)["packid"], -1);
    EXPECT_EQ((*bill)["bookid"], -1);
    EXPECT_EQ((*bill)["platform"], 0);
    EXPECT_TRUE((*bill)["fromact"].is_null());
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_bill"), 2);

    const auto category = db->queryFirst("SELECT * FROM category WHERE id=7");
    ASSERT_TRUE(category);
    EXPECT_EQ((*category)["name"], "Food");
    EXPECT_EQ((*category)["parentid"], -1);
    EXPECT_EQ((*category)["level"], 1);
    EXPECT_EQ((*category)["editable"], 1);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM category_icon"), 1);
}

TEST_F(SchemaTest, UpgradeAddsTheColumnsThatAnAccountTableLacks)
{
    writeFile(path(), kSchemaV20);
    auto db = DBProvider::openDatabase(path(), QString());
    const auto asset = db->queryFirst("SELECT * FROM user_asset WHERE id=11");
    ASSERT_TRUE(asset);
    EXPECT_EQ((*asset)["name"], "Wallet");
    EXPECT_TRUE(asset->contains("loan"));
    EXPECT_EQ((*asset)["sort"], 0);
    EXPECT_EQ((*asset)["lastpaytime"], -1);
    EXPECT_TRUE((*asset)["currency"].is_null());
}

TEST_F(SchemaTest, UpgradeFromAMiddleVersionPurgesAndMovesTags)
{
    writeFile(path(), kSchemaV310);
    auto db = DBProvider::openDatabase(path(), QStringLiteral("u1"));

    // Only u1's bills of an import batch with a status above 10086 are purged.
    std::set<qint64> ids;
    for (const Json &row : db->query("SELECT id FROM user_bill"))
        ids.insert(row["id"].get<qint64>());
    EXPECT_EQ(ids, (std::set<qint64> { 101, 103, 104, 105, 106 }));

    const auto tags = db->query("SELECT * FROM bill_tags8 ORDER BY id");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]["id"], "t1");
    EXPECT_EQ(tags[0]["groupid"], "g1");
    EXPECT_EQ(tags[0]["color"], "FF0000");
    EXPECT_EQ(tags[0]["status"], 1); // a null status reads as normal
    EXPECT_EQ(tags[1]["id"], "t2");
    EXPECT_TRUE(tags[1]["groupid"].is_null());
    EXPECT_EQ(tags[1]["sort"], 0);
    EXPECT_EQ(tags[1]["status"], 2);
    EXPECT_TRUE(dbtest::objectNames(*db, "table").contains("bill_tags")); // left in place

    EXPECT_EQ(count(*db, "SELECT count(*) FROM book_member WHERE bookid=55"), 2);
    EXPECT_EQ(db->queryValue("SELECT typeinfo FROM user_budget WHERE budgetid=9"), "2022,4");
    EXPECT_EQ(db->queryValue("SELECT sort FROM user_budget WHERE budgetid=9"), 0);
}

TEST_F(SchemaTest, PurgeWithNobodySignedInTouchesOnlyBillsWithoutUser)
{
    writeFile(path(), kSchemaV310);
    auto db = DBProvider::openDatabase(path(), QString());
    std::set<qint64> ids;
    for (const Json &row : db->query("SELECT id FROM user_bill"))
        ids.insert(row["id"].get<qint64>());
    EXPECT_EQ(ids, (std::set<qint64> { 101, 102, 103, 104, 105 }));
}

// Bills saved while nobody was signed in were stored with a NULL owner, which no reader finds:
// the upgrade gives them the owner "", whoever is signed in when it runs (the push takes them
// over), and leaves every other owner alone.
TEST_F(SchemaTest, UpgradeGivesBillsWithoutOwnerTheEmptyOwner)
{
    for (const QString &upgradedBy : { QString(), QStringLiteral("u1") }) {
        SCOPED_TRACE(upgradedBy.toStdString());
        const QString file = path(upgradedBy.isEmpty() ? "nobody.db" : "u1.db");
        writeFile(file, kSchemaV938);
        auto db = DBProvider::openDatabase(file, upgradedBy);
        EXPECT_EQ(db->userVersion(), Schema::kVersion);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM user_bill WHERE userid IS NULL"), 0);
        std::set<qint64> nobodys;
        for (const Json &row : db->query("SELECT id FROM user_bill WHERE userid=''"))
            nobodys.insert(row["id"].get<qint64>());
        EXPECT_EQ(nobodys, (std::set<qint64> { 1, 2, 4 }));
        EXPECT_EQ(db->queryValue("SELECT userid FROM user_bill WHERE id=3"), "u1");
        // The signed-out default book lists them now (2 is deleted).
        QList<qint64> listed;
        for (const Bill &bill : BillDao(db.get()).listByTime(QStringLiteral(""),
                 BookFilter(Book(-1, QStringLiteral(""))), DateFilter::create(2024, 3), nullptr))
            listed.append(bill.id);
        EXPECT_EQ(listed, (QList<qint64> { 4, 1 }));
    }
}

namespace {

// A file of version 937: the current layout without the two tag tables, plus the old tag table.
void writeV937(const QString &path, bool withOldTags, const char *extra = "")
{
    Database db(path);
    for (const TableDef &table : Schema::tables()) {
        if (table.name != "bill_tag_groups" && table.name != "bill_tags8")
            db.exec(Schema::createSql(table));
    }
    if (withOldTags) {
        db.exec(
            "CREATE TABLE bill_tags (id TEXT PRIMARY KEY, groupid TEXT, name TEXT, sort INTEGER,"
            " bookid INTEGER, userid TEXT, color TEXT, status INTEGER, createtime INTEGER,"
            " updatetime INTEGER)");
        db.exec("INSERT INTO bill_tags (id, name, userid, sort) VALUES ('a', 'Alpha', 'u1', 3),"
                " ('b', 'Beta', 'u1', 4)");
    }
    db.exec(extra);
    db.setUserVersion(937);
}

} // namespace

TEST_F(SchemaTest, TagMoveReplacesATagOfTheSameId)
{
    // A tag table left by an interrupted earlier attempt already holds "a".
    writeV937(path(), true,
        "CREATE TABLE bill_tags8 (id TEXT PRIMARY KEY, groupid TEXT, name TEXT,"
        " sort INTEGER DEFAULT 0, bookid INTEGER DEFAULT -1, userid TEXT, color TEXT DEFAULT NULL,"
        " status INTEGER DEFAULT 1, createtime INTEGER DEFAULT 0, updatetime INTEGER DEFAULT 0);"
        "INSERT INTO bill_tags8 (id, name, userid) VALUES ('a', 'Old', 'u1');");
    auto db = DBProvider::openDatabase(path(), QStringLiteral("u1"));
    const auto tags = db->query("SELECT id, name, sort FROM bill_tags8 ORDER BY id");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]["name"], "Alpha");
    EXPECT_EQ(tags[0]["sort"], 3);
    EXPECT_EQ(tags[1]["name"], "Beta");
}

TEST_F(SchemaTest, TagMoveFailureWritesNoTagButTheUpgradeCompletes)
{
    // Without the old table, and with a malformed row (a sort that is no number): both open with
    // empty tag tables, at the current version.
    for (const bool withOldTags : { false, true }) {
        SCOPED_TRACE(withOldTags);
        const QString file = path(withOldTags ? "malformed.db" : "none.db");
        writeV937(file, withOldTags,
            withOldTags ? "INSERT INTO bill_tags (id, name, userid, sort) VALUES ('c', 'Gamma', "
                          "'u1', 'first')"
                        : "");
        auto db = DBProvider::openDatabase(file, QStringLiteral("u1"));
        EXPECT_EQ(db->userVersion(), Schema::kVersion);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM bill_tags8"), 0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM bill_tag_groups"), 0);
        EXPECT_FALSE(db->inTransaction());
    }
}

// Version 941 adds the table of pulled bills kept unread; a file of 940 gets it empty and keeps
// its bills.
TEST_F(SchemaTest, UpgradeFrom940AddsTheKeptBillsTable)
{
    writeOlderFile(940, "pull_kept_bill",
        "INSERT INTO user_bill (id, money, bookid, time, userid, status) VALUES "
        "(1, 5, 3, 100, 'u1', 1)");
    auto db = DBProvider::openDatabase(path(), QStringLiteral("u1"));
    EXPECT_EQ(db->userVersion(), Schema::kVersion);
    EXPECT_EQ(columnNames(*db, "pull_kept_bill"),
        (std::vector<std::string> { "userid", "billid", "body", "error", "keptat", "bodykey" }));
    EXPECT_EQ(count(*db, "SELECT count(*) FROM pull_kept_bill"), 0);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_bill WHERE id=1"), 1);
}

// Version 943 keys the books by book and owner: a file of 942 keeps its books, and then holds the
// initial book (-1) of each user beside the others'; storing a book again still replaces its row.
TEST_F(SchemaTest, UpgradeFrom942KeepsTheBooksAndGivesEachUserHisInitialBook)
{
    writeOlderFile(942, "user_book2",
        "CREATE TABLE user_book2 (bookid INTEGER PRIMARY KEY, userid TEXT, name TEXT,"
        " cover TEXT, createtime INTEGER DEFAULT 0, status INTEGER DEFAULT 0,"
        " sort INTEGER DEFAULT 0, type INTEGER DEFAULT 0, visible INTEGER DEFAULT 1,"
        " membercount INTEGER DEFAULT 1, typename TEXT, memberid TEXT, config TEXT);"
        "INSERT INTO user_book2 (bookid, userid, name, memberid, config) VALUES "
        "(-1, 'u1', 'Initial', '', '{\"a\":1}'), (7, 'u2', 'Trip', 'u1', NULL)");
    auto db = DBProvider::openDatabase(path(), QStringLiteral("u1"));
    EXPECT_EQ(db->userVersion(), Schema::kVersion);
    EXPECT_EQ(count(*db,
                  "SELECT count(*) FROM user_book2 WHERE bookid=-1 AND userid='u1' AND"
                  " name='Initial' AND config='{\"a\":1}'"),
        1);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2 WHERE bookid=7 AND memberid='u1'"), 1);

    BookDao books(db.get());
    books.insertOrReplace(Book(-1, QStringLiteral("u3"), QStringLiteral("Other's initial")));
    Book trip(7, QStringLiteral("u2"), QStringLiteral("Trip"));
    trip.memberId = QStringLiteral("u3");
    books.insertOrReplace(trip);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2 WHERE bookid=-1"), 2);
    EXPECT_EQ(books.findByUserAndId(-1, QStringLiteral("u1"))->name, "Initial");
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2 WHERE bookid=7"), 2)
        << "each member here keeps his own row of a shared book";
    EXPECT_TRUE(books.findByUserAndId(7, QStringLiteral("u1")));
}

// Version 945 keys the books by book and holder: a file of 944 loses the key by book and owner,
// keeps one row where two would share a book and holder (the newest), and from then on keeps a
// row of a shared book for each member who stores it.
TEST_F(SchemaTest, UpgradeFrom944KeysTheBooksByTheirHolder)
{
    auto db = openFileOf(944,
        "CREATE UNIQUE INDEX idx_user_book2_book_user ON user_book2(bookid, userid);"
        "INSERT INTO user_book2 (bookid, userid, name, memberid, visible) VALUES"
        " (-1, 'u1', 'Initial', '', 1), (55, 'o1', 'Old owner', 'u1', 1),"
        " (55, 'o2', 'Shared', 'u1', 0), (56, 'u1', 'Own', 'u1', 1)");
    EXPECT_EQ(db->userVersion(), Schema::kVersion);
    const std::set<std::string> indexes = objectNames(*db, "index");
    EXPECT_FALSE(indexes.contains("idx_user_book2_book_user"));
    EXPECT_TRUE(indexes.contains("idx_user_book2_book_holder"));
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2"), 3);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2 WHERE bookid=55 AND userid='o2'"), 1);

    BookDao books(db.get());
    Book shared(55, QStringLiteral("o2"), QStringLiteral("Shared"));
    shared.memberId = QStringLiteral("u2");
    books.insertOrReplace(shared);
    shared.memberId = QStringLiteral("u1");
    shared.visible = 1;
    books.insertOrReplace(shared);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2 WHERE bookid=55"), 2);
    EXPECT_EQ(books.findByUserAndId(55, QStringLiteral("u1"))->visible, 1);
    EXPECT_EQ(books.findByUserAndId(55, QStringLiteral("u2"))->visible, 1);
    // An own book named with its owner as member is his one row.
    Book own(56, QStringLiteral("u1"), QStringLiteral("Renamed"));
    books.insertOrReplace(own);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_book2 WHERE bookid=56"), 1);
    EXPECT_EQ(books.findByUserAndId(56, QStringLiteral("u1"))->name, "Renamed");
}

// Version 944 keys the kept pulled bills by their content: the rows of a file of 943 get their
// keys, so a text kept then is not kept a second time.
TEST_F(SchemaTest, UpgradeFrom943KeysTheKeptBills)
{
    writeOlderFile(943, "pull_kept_bill",
        "CREATE TABLE pull_kept_bill (userid TEXT NOT NULL, billid INTEGER,"
        " body TEXT NOT NULL, error TEXT, keptat INTEGER NOT NULL);"
        "INSERT INTO pull_kept_bill (userid, billid, body, error, keptat) VALUES "
        "('u1', NULL, '[\"a\"]', 'unread', 100), ('u1', 12, '{\"id\":12}', 'unread', 100)");
    auto db = DBProvider::openDatabase(path(), QStringLiteral("u1"));
    EXPECT_EQ(db->userVersion(), Schema::kVersion);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM pull_kept_bill WHERE bodykey IS NULL"), 0);
    PullKeptBillDao kept(db.get());
    EXPECT_FALSE(kept.keep(QStringLiteral("u1"), std::nullopt, QStringLiteral(R"(["a"])"),
        QStringLiteral("unread"), 200));
    EXPECT_FALSE(kept.keep(
        QStringLiteral("u1"), 12, QStringLiteral(R"({"id":12})"), QStringLiteral("unread"), 200));
    EXPECT_EQ(count(*db, "SELECT count(*) FROM pull_kept_bill"), 2);
}

// Version 942 moves each user's currency marks to his own settings: the marks a file of 941 holds
// in the shared list are nobody's to inherit, so they go; the rest of the list stays.
TEST_F(SchemaTest, UpgradeFrom941ClearsTheSharedCurrencyMarks)
{
    auto db = openFileOf(941,
        "INSERT INTO currency3 (symbol, name, iscommon, type, baseprice, pricetime) "
        "VALUES ('USD', 'US Dollar', 1, 1, 7.1, 100), ('EUR', 'Euro', -1, 1, 7.8, 100),"
        " ('JPY', 'Yen', 0, 1, 0.05, 100)");
    EXPECT_EQ(db->userVersion(), Schema::kVersion);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM currency3"), 3);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM currency3 WHERE iscommon <> 0"), 0);
    EXPECT_EQ(
        count(*db, "SELECT count(*) FROM currency3 WHERE symbol = 'USD' AND baseprice = 7.1"), 1);
}

TEST_F(SchemaTest, NewerFileIsRefusedAndLeftUntouched)
{
    const int newer = Schema::kVersion + 1;
    writeFile(path(),
        "CREATE TABLE user_bill (id INTEGER PRIMARY KEY, future TEXT);"
        "INSERT INTO user_bill VALUES (1, 'x'); PRAGMA user_version="
            + std::to_string(newer) + ";");
    try {
        DBProvider::openDatabase(path(), QString());
        FAIL() << "a file of a newer version must not open";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(newer)), std::string::npos);
    }
    Database check(path(), Database::OpenMode::ReadOnly);
    EXPECT_EQ(check.userVersion(), newer);
    EXPECT_EQ(check.queryValue("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(columnNames(check, "user_bill"), (std::vector<std::string> { "id", "future" }));
    EXPECT_FALSE(objectNames(check, "table").contains("category"));
}

TEST_F(SchemaTest, FailedUpgradeRollsBackAndFailsTheOpen)
{
    writeFile(path(), kSchemaV300Damaged);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(DBProvider::openDatabase(path(), QStringLiteral("u1")), DbError);

    Database check(path(), Database::OpenMode::ReadOnly);
    EXPECT_EQ(check.userVersion(), 300);
    const auto tables = objectNames(check, "table");
    EXPECT_FALSE(tables.contains("asset_type")); // created by an early step, rolled back
    EXPECT_FALSE(tables.contains("book_member"));
    EXPECT_FALSE(tables.contains("bill_tags8"));
    EXPECT_EQ(columnNames(check, "user_bill").size(), 22u);
    EXPECT_EQ(count(check, "SELECT count(*) FROM user_bill"), 1);
}

TEST_F(SchemaTest, CurrentFileOfAnEarlierReleaseGetsTheIndexes)
{
    {
        Database db(path());
        for (const TableDef &table : Schema::tables())
            db.exec(Schema::createSql(table));
        db.execute("INSERT INTO user_bill (id, money, bookid, time) VALUES (1, 5, 3, 100)");
        db.setUserVersion(Schema::kVersion);
    }
    auto db = DBProvider::openDatabase(path(), QString());
    for (const IndexDef &index : Schema::indexes())
        EXPECT_TRUE(objectNames(*db, "index").contains(index.name)) << index.name;
    EXPECT_EQ(count(*db, "SELECT count(*) FROM user_bill WHERE bookid=3"), 1);
    EXPECT_EQ(db->userVersion(), Schema::kVersion);
}
