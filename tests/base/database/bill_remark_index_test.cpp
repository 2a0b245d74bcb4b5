#include "base/database/bill_dao.h"
#include "base/database/bill_search_dao.h"
#include "base/database/category_dao.h"
#include "base/database/remark_index_upkeep.h"
#include "base/database/schema.h"
#include "base/database/tag_dao.h"

#include "bill_list_fixture.h"
#include "db_test_support.h"

#include <QTest>

#include <sqlite3.h>

#include <map>
#include <random>

using namespace billtest;

namespace {

// The remark index must hold exactly the bills of user_bill whose remark has three or more
// characters, with that remark.
std::map<qint64, std::string> indexedRemarks(Database &db)
{
    std::map<qint64, std::string> rows;
    for (const Json &row : db.query("SELECT rowid AS id, remark FROM bill_remark_fts"))
        rows[row["id"].get<qint64>()] = row["remark"].get<std::string>();
    return rows;
}

std::map<qint64, std::string> remarksOfBills(Database &db)
{
    std::map<qint64, std::string> rows;
    for (const Json &row : db.query("SELECT id, remark FROM user_bill WHERE length(remark)>=3"))
        rows[row["id"].get<qint64>()] = row["remark"].get<std::string>();
    return rows;
}

void dropRemarkIndex(Database &db)
{
    for (const char *trigger :
        { "bill_remark_note_insert", "bill_remark_note_delete", "bill_remark_note_update" })
        db.exec(std::string("DROP TRIGGER ") + trigger);
    db.exec("DROP TABLE bill_remark_fts");
    db.exec("DROP TABLE bill_remark_fts_pending");
}

// Writes the entries of every noted bill.
void catchUp(Database &db)
{
    Schema::updateRemarkIndex(db);
    EXPECT_EQ(Schema::remarkIndexBacklog(db), 0);
}

// The statements a connection runs while `work` does, with their bound values written in.
template<class Work> std::vector<std::string> statementsOf(Database &db, Work work)
{
    std::vector<std::string> statements;
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *out, void *stmt, void *) {
            if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt))) {
                static_cast<std::vector<std::string> *>(out)->emplace_back(sql);
                sqlite3_free(sql);
            }
            return 0;
        },
        &statements);
    work();
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return statements;
}

class BillRemarkIndexTest : public BillListTest
{
protected:
    QList<qint64> find(const QString &keyword, qint64 book, bool tagsOn = true)
    {
        BillSearch query;
        query.keyword = keyword;
        query.tagEnabled = tagsOn;
        return ids(BillSearchDao(dbp()).search(kUser, booksOf({ book }), query));
    }
};

} // namespace

// Every write notes the bills whose entries it puts out of date, and only those; the update
// brings the index in step with the bills.
TEST_F(BillRemarkIndexTest, EveryWriteReachesTheIndex)
{
    BillDao bills(dbp());
    bills.saveAll(
        { withRemark(in(bill(1, 100), -1), "Morning taxi"), withRemark(in(bill(2, 200), -1), "ab"),
            withRemark(in(bill(3, 300), -1), "早餐店"), in(bill(4, 400), -1) });
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 2); // the two short remarks need no entry
    catchUp(db());
    EXPECT_EQ(indexedRemarks(db()),
        (std::map<qint64, std::string> { { 1, "Morning taxi" }, { 3, "早餐店" } }));

    // Saved again (INSERT OR REPLACE: no delete trigger fires), changed in place, shortened,
    // lengthened, deleted, and a change of another column.
    bills.saveAll({ withRemark(in(bill(1, 100), -1), "Evening bus") });
    db().execute("UPDATE user_bill SET remark='ok' WHERE id=3");
    db().execute("UPDATE user_bill SET remark='Coffee beans' WHERE id=2");
    db().execute("UPDATE user_bill SET status=2 WHERE id=1");
    db().execute("UPDATE user_bill SET id=5 WHERE id=2");
    db().execute("INSERT INTO user_bill (id, money, remark) VALUES (6, 1, 'Dentist')");
    db().execute("DELETE FROM user_bill WHERE id=6");
    catchUp(db());
    EXPECT_EQ(indexedRemarks(db()), remarksOfBills(db()));
    EXPECT_EQ(indexedRemarks(db()),
        (std::map<qint64, std::string> { { 1, "Evening bus" }, { 5, "Coffee beans" } }));
    EXPECT_NO_THROW(
        db().exec("INSERT INTO bill_remark_fts(bill_remark_fts) VALUES('integrity-check')"));
    EXPECT_EQ(find(QStringLiteral("morning"), -1), QList<qint64> {});
    EXPECT_EQ(find(QStringLiteral("BEAN"), -1), (QList<qint64> { 5 }));

    // Stored again as they are, and a page holding one id twice (newest first, as pages come):
    // the later of the two is the one kept, in the table and in the index.
    bills.saveAll({ withRemark(in(bill(1, 100), -1), "Evening bus") });
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 0); // the same remark again notes nothing
    bills.saveAll({ withRemark(in(bill(9, 900), -1), "Late train"),
        withRemark(in(bill(7, 700), -1), "First draft"),
        withRemark(in(bill(7, 700), -1), "Second draft") });
    // Brought up to date in two steps: the first takes the smallest noted id only.
    EXPECT_EQ(Schema::updateRemarkIndex(db(), 1), 1);
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 1);
    EXPECT_EQ(indexedRemarks(db()).count(7), 1u);
    catchUp(db());
    EXPECT_EQ(indexedRemarks(db()), remarksOfBills(db()));
    EXPECT_EQ(indexedRemarks(db()),
        (std::map<qint64, std::string> { { 1, "Evening bus" }, { 5, "Coffee beans" },
            { 7, "Second draft" }, { 9, "Late train" } }));
    EXPECT_NO_THROW(
        db().exec("INSERT INTO bill_remark_fts(bill_remark_fts) VALUES('integrity-check')"));
}

// The search reads the index for keywords with three or more characters in a row that it can
// look for, and scans the remarks for the others: an index emptied behind the search's back
// shows which path a keyword takes.
TEST_F(BillRemarkIndexTest, IndexServesKeywordsOfThreeCharactersOrMore)
{
    store(
        { withRemark(in(bill(1, 100), 4), "早餐店 taxi"), withRemark(in(bill(2, 200), 4), "Kid") });
    catchUp(db());
    db().exec("DELETE FROM bill_remark_fts");
    struct Case
    {
        const char *keyword;
        QList<qint64> expected;
    } cases[] = {
        { "早餐", { 1 } }, // two characters: scanned
        { "ta", { 1 } },
        { "早餐店", {} }, // three: the index
        { "taxi", {} },
        { "kid", { 2 } }, // "k" folds from the Kelvin sign too, which the index does not
        { "id", { 2 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(find(QString::fromUtf8(c.keyword), 4), c.expected);
    }
}

// Over all time the bills the index names are read by id, not by walking the book on its index.
TEST_F(BillRemarkIndexTest, SearchOverAllTimeReadsTheIndexRowsById)
{
    store({ withRemark(in(bill(1, 100), 4), "Dentist"), withRemark(in(bill(2, 200), 4), "Taxi") });
    const std::vector<std::string> statements = statementsOf(
        db(), [&] { EXPECT_EQ(find(QStringLiteral("dentist"), 4), (QList<qint64> { 1 })); });
    int checked = 0;
    for (const std::string &sql : statements) {
        if (sql.find("MATCH") == std::string::npos || sql.rfind("SELECT", 0) != 0)
            continue;
        std::string plan;
        for (const Json &row : db().query("EXPLAIN QUERY PLAN " + sql))
            plan += row["detail"].get<std::string>() + "\n";
        SCOPED_TRACE(sql + "\n" + plan);
        EXPECT_NE(plan.find("SEARCH user_bill USING INTEGER PRIMARY KEY"), std::string::npos);
        EXPECT_EQ(plan.find("idx_user_bill"), std::string::npos);
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

// The results through the index are exactly those of the scan of every remark, on generated
// remarks and keywords of one to many characters, Chinese and English, with "%", "_", quotes
// and characters whose case folds beyond ASCII.
TEST_F(BillRemarkIndexTest, SameResultsAsTheScanOfEveryRemark)
{
    CategoryDao(dbp()).saveAll(
        std::vector<Category> { category(1, "Transport", 4), category(2, "餐饮", 4) });
    TagDao(dbp()).saveAll(std::vector<Tag> { tag("t1", "Trip_2024"), tag("t2", "旅行") });
    const char *const words[] = { "taxi", "Taxi", "TAXI", "coffee", "早餐", "早餐店", "午饭",
        "地铁站", "50%", "100%off", "a_b", "a%b", "x", "\"quoted\"", "Über", "über", "Par\u212Aing",
        "Bu\u017F", "STRA\u1E9EE", "straße", "Kino", "12.5", "水电费", "rent", "Rent-2024", "_",
        "%", "😀👍", "ab" };
    std::mt19937 random(7);
    QList<Bill> generated;
    for (qint64 id = 1; id <= 400; ++id) {
        QString remark;
        const int count = static_cast<int>(random() % 4);
        for (int w = 0; w < count; ++w) {
            if (!remark.isEmpty() && random() % 2 == 0)
                remark += u' ';
            remark += QString::fromUtf8(words[random() % std::size(words)]);
        }
        Bill b = withRemark(in(bill(id, id * 60), 4), "");
        b.remark = remark;
        b.money = random() % 5 == 0 ? 12.5 : 3;
        b.cateid = static_cast<qint64>(random() % 3);
        if (random() % 6 == 0)
            b = withTags(b, { QStringLiteral("t%1").arg(random() % 2 + 1) });
        generated.append(b);
    }
    store(generated);
    catchUp(db());
    ASSERT_EQ(indexedRemarks(db()), remarksOfBills(db()));

    const char *const keywords[] = { "t", "a", "%", "_", "\"", "早", "ta", "早餐", "%o", "a_", "ab",
        "k", "taxi", "TAX", "axi", "早餐店", "餐店", "地铁站", "50%", "0%o", "a_b", "a%b", "%off",
        "quoted\"", "\"quoted\"", "über", "ÜBER", "ber", "king", "PARKING", "bus", "stra\u00DFe",
        "strasse", "raße", "12.5", "2.5", "transport", "trip_", "旅行", "水电费", "😀👍", "o 5",
        "xi co", "taxi taxi", "rent-2024", "RENT", "ent-" };
    std::vector<QList<qint64>> throughIndex;
    int nonEmpty = 0;
    for (const char *keyword : keywords) {
        throughIndex.push_back(find(QString::fromUtf8(keyword), 4));
        nonEmpty += throughIndex.back().isEmpty() ? 0 : 1;
    }
    EXPECT_GT(nonEmpty, 35); // the comparison is not one of empty lists

    dropRemarkIndex(db());
    for (size_t i = 0; i < std::size(keywords); ++i) {
        SCOPED_TRACE(keywords[i]);
        EXPECT_EQ(throughIndex[i], find(QString::fromUtf8(keywords[i]), 4));
    }
}

// A file made before the index gets it when it opens, filled from its bills; one that lost a
// trigger has it built again.
TEST_F(BillRemarkIndexTest, OpeningBuildsAMissingOrPartialIndex)
{
    store({ withRemark(in(bill(1, 100), 4), "Morning taxi"),
        withRemark(in(bill(2, 200), 4), "早餐店") });
    const QString file = dir_.filePath(QStringLiteral("dao.db"));
    dropRemarkIndex(db());
    db().execute("INSERT INTO user_bill (id, userid, money, status, remark, bookid, time)"
                 " VALUES (3, 'u1', 1, 1, 'Taxi home', 4, 300)");
    db_.reset();
    db_ = DBProvider::openDatabase(file, QString());
    EXPECT_TRUE(Schema::hasRemarkIndex(db()));
    EXPECT_EQ(indexedRemarks(db()).size(), 3u);
    EXPECT_EQ(indexedRemarks(db()), remarksOfBills(db()));

    db().exec("DROP TRIGGER bill_remark_note_update");
    db().execute("UPDATE user_bill SET remark='Evening bus' WHERE id=1");
    db_.reset();
    db_ = DBProvider::openDatabase(file, QString());
    EXPECT_TRUE(Schema::hasRemarkIndex(db()));
    EXPECT_EQ(indexedRemarks(db()), remarksOfBills(db()));
    EXPECT_EQ(find(QStringLiteral("taxi"), 4), (QList<qint64> { 3 }));
}

// An index of the version that wrote its entries from the triggers is complete: opening keeps its
// entries (no refill) and gives it the triggers that note changes.
TEST_F(BillRemarkIndexTest, OpeningKeepsTheIndexOfTheEarlierTriggers)
{
    store({ withRemark(in(bill(1, 100), 4), "Morning taxi") });
    catchUp(db());
    const QString file = dir_.filePath(QStringLiteral("dao.db"));
    for (const char *trigger :
        { "bill_remark_note_insert", "bill_remark_note_delete", "bill_remark_note_update" })
        db().exec(std::string("DROP TRIGGER ") + trigger);
    db().exec("DROP TABLE bill_remark_fts_pending");
    db().exec("CREATE TRIGGER bill_remark_fts_insert AFTER INSERT ON user_bill BEGIN"
              " INSERT INTO bill_remark_fts(rowid, remark) VALUES (new.id, new.remark); END;"
              "CREATE TRIGGER bill_remark_fts_delete AFTER DELETE ON user_bill BEGIN"
              " DELETE FROM bill_remark_fts WHERE rowid=old.id; END;"
              "CREATE TRIGGER bill_remark_fts_update AFTER UPDATE OF remark ON user_bill BEGIN"
              " SELECT 1; END;");
    // An entry of no bill shows whether the index was filled again.
    db().exec("INSERT INTO bill_remark_fts(rowid, remark) VALUES (99, 'marker')");
    db_.reset();
    db_ = DBProvider::openDatabase(file, QString());
    EXPECT_TRUE(Schema::hasRemarkIndex(db()));
    EXPECT_EQ(indexedRemarks(db()),
        (std::map<qint64, std::string> { { 1, "Morning taxi" }, { 99, "marker" } }));
    EXPECT_FALSE(db().queryFirst(
        "SELECT 1 FROM sqlite_master WHERE type='trigger' AND name LIKE 'bill_remark_fts_%'"));
    db().execute("UPDATE user_bill SET remark='Evening bus' WHERE id=1");
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 1);
}

// A search brings a few out-of-date entries up to date before it reads the index; after a large
// pull it scans the remarks instead and leaves the entries to the background steps, which write
// them all while the event loop turns.
TEST_F(BillRemarkIndexTest, SearchCatchesUpAFewEntriesAndScansPastALargeBacklog)
{
    store({ withRemark(in(bill(1, 100), 4), "Dentist visit") });
    EXPECT_EQ(find(QStringLiteral("dentist"), 4), (QList<qint64> { 1 }));
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 0);

    // 5,001 new bills noted at once, as a large pull leaves them.
    db().exec("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i+1 FROM n WHERE i<5002)"
              " INSERT INTO user_bill (id, userid, money, status, remark, bookid, time)"
              " SELECT i, 'u1', 1, 1, 'Dentist again ' || i, 4, 1000+i FROM n");
    ASSERT_EQ(Schema::remarkIndexBacklog(db()), 5001);
    const std::vector<std::string> statements
        = statementsOf(db(), [&] { EXPECT_EQ(find(QStringLiteral("dentist"), 4).size(), 5002); });
    for (const std::string &sql : statements)
        EXPECT_EQ(sql.find("MATCH"), std::string::npos) << sql;
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 5001);
    ASSERT_TRUE(RemarkIndexUpkeep::isScheduled(&db()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !RemarkIndexUpkeep::isScheduled(&db()); }, 20000));
    EXPECT_EQ(Schema::remarkIndexBacklog(db()), 0);
    EXPECT_EQ(indexedRemarks(db()), remarksOfBills(db()));
    EXPECT_EQ(find(QStringLiteral("dentist"), 4).size(), 5002);
}
