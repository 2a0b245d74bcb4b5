#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/row_dao.h"
#include "base/database/schema.h"
#include "base/statistics/stat_bill_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The plan SQLite picks, one line per step ("SEARCH user_bill USING INDEX ...").
std::string queryPlan(Database &db, const std::string &sql, size_t placeholders)
{
    Statement st = db.prepare("EXPLAIN QUERY PLAN " + sql);
    for (size_t i = 1; i <= placeholders; ++i)
        st.bind(static_cast<int>(i), 1);
    std::string plan;
    while (st.step())
        plan += st.columnText(3) + "\n";
    return plan;
}

bool has(const std::string &plan, const std::string &part)
{
    return plan.find(part) != std::string::npos;
}

const std::vector<OrderByCol> kBillOrder
    = { { "time", false }, { "packid", false }, { "id", false } };

struct PlanCase
{
    const char *name;
    std::vector<std::string> conditions;
    bool billOrder;
    std::string index; // the index the plan must use; "" for any index or the key
    bool sortsInIndex; // the bill order comes from the index, without a sort step
};

} // namespace

// Every query over the bills that exists so far finds its rows through an index, never by
// reading the whole table; the month lists also come out of the index in the bill order.
TEST(QueryPlan, BillQueriesUseIndexes)
{
    QTemporaryDir dir;
    auto db = DBProvider::openDatabase(dir.filePath(QStringLiteral("plan.db")), QString());
    RowDao bills("user_bill", db.get());
    const std::string unsynced(Schema::kUnsyncedBillCondition);

    const PlanCase cases[] = {
        { "month of a book", { "bookid=?", "time>=?", "time<=?", "status!=?" }, true,
            "idx_user_bill_book_time", true },
        { "month of the default book",
            { "userid=?", "bookid=?", "time>=?", "time<=?", "status!=?" }, true,
            "idx_user_bill_user_book_time", true },
        { "month of one member in a shared book",
            { "bookid=?", "time>=?", "time<=?", "status!=?", "userid=?" }, true, "", false },
        { "category in the default book",
            { "userid=?", "cateid=?", "time>=?", "time<=?", "status!=?" }, true,
            "idx_user_bill_cate_time", false },
        { "category in a book", { "+bookid=?", "cateid=?", "time>=?", "time<=?", "status!=?" },
            true, "idx_user_bill_cate_time", false },
        { "push queue", { "userid=? or userid=''", unsynced, "type!=?" }, true,
            "idx_user_bill_unsync", false },
        { "import batch", { "userid=?", "packid=?", "status!=?" }, true, "", false },
        { "deletion of an import batch (deleteImportList)", { "userid=?", "packid=?" }, false,
            "idx_user_bill_pack", false },
        { "page of an import batch",
            { "userid=?", "packid=?", "status!=?", "time<=?", "(time, packid, id) < (?, ?, ?)" },
            true, "idx_user_bill_pack_time", true },
        { "purge of wrongly deleted imports", { "userid=?", "status>?", "packid>0" }, false, "",
            false },
        { "one bill", { "id=?" }, false, "", false },
        { "bills of an account",
            { "+userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?", "time>=?" }, true,
            "idx_user_bill_asset_time", false },
        { "bills of an account within a window (listByAsset)",
            { "+userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?", "time>=?",
                "time<=?" },
            true, "idx_user_bill_from_time", false },
        { "bills deleted with their account",
            { "+userid=?", "status!=?",
                "(assetid=? AND type IN (4, 6, 7, 9)) OR (fromid=? AND type IN (2, 3, 10, 11))"
                " OR (targetid=? AND type IN (2, 3))" },
            false, "idx_user_bill_target_time", false },
        { "bills unlinked from a deleted account (assetid)",
            { "assetid=?", "+userid=?", "status!=?" }, false, "idx_user_bill_asset_time", false },
        { "bills unlinked from a deleted account (fromid)",
            { "fromid=?", "+userid=?", "status!=?" }, false, "idx_user_bill_from_time", false },
        { "bills unlinked from a deleted account (targetid)",
            { "targetid=?", "+userid=?", "status!=?" }, false, "idx_user_bill_target_time", false },
        // The bill editor: the account last used with a category (each category tap), and the
        // transfer-out account of the last transfer (opening the transfer tab), newest first.
        { "last bill of a category",
            { "userid=? OR userid=''", "bookid=?", "cateid=?", "status!=?", "time<=?", "type!=?",
                "type!=?" },
            true, "idx_user_bill_cate_time", false },
        { "last transfer of a book",
            { "userid=? OR userid=''", "bookid=?", "type=? OR type=?", "status!=?" }, true, "",
            true },
        { "unreimbursed expenses of a book (loadBaoxiao)",
            { "userid=? OR userid=?", "bookid=?", "type=?", "status=?" }, true,
            "idx_user_bill_type_book", true },
        { "reimbursed expenses with their records (loadBaoxiao)",
            { "userid=? OR userid=?", "bookid=?", "type=? OR type=? OR type=?", "status=?" }, true,
            "", false },
        { "reimbursement records of the user (deleteBaoxiaoEdBills)", { "userid=?", "type=?" },
            false, "idx_user_bill_type_book", false },
        // A book's bills deleted after clearing, merging, deleting or leaving it.
        { "days cleared from a book (clearBook)", { "bookid=?", "time>=?", "time<?" }, false,
            "idx_user_bill_book_time", false },
        { "days cleared from the default book (clearBook)",
            { "userid=?", "bookid=?", "time>=?", "time<?" }, false, "", false },
        { "synchronised bills of a merged book (clearSyncedBills)", { "bookid=?", "status=?" },
            false, "idx_user_bill_book_time", false },
        { "bills of a deleted book (deleteBookBills)", { "bookid=?" }, false,
            "idx_user_bill_book_time", false },
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sql = "SELECT * FROM user_bill"
            + bills.whereClause(Where::sql(c.conditions, {}))
            + (c.billOrder ? bills.orderClause(kBillOrder) : std::string());
        size_t placeholders = 0;
        for (const std::string &condition : c.conditions)
            placeholders
                += static_cast<size_t>(std::count(condition.begin(), condition.end(), '?'));
        const std::string plan = queryPlan(*db, sql, placeholders);
        SCOPED_TRACE(plan);
        EXPECT_FALSE(has(plan, "SCAN user_bill"));
        EXPECT_TRUE(has(plan, "SEARCH user_bill"));
        if (!c.index.empty()) {
            EXPECT_TRUE(has(plan, "USING INDEX " + c.index + " ")
                || has(plan, "USING INDEX " + c.index + "\n"));
        }
        if (c.sortsInIndex) {
            EXPECT_FALSE(has(plan, "TEMP B-TREE"));
        }
    }

    // The statistics engine's lean read of a book, and of the user's bills in the default book,
    // comes out of the book's time index already in the bill order; its count reads the index
    // alone.
    for (const bool defaultBook : { false, true }) {
        const std::string plan
            = queryPlan(*db, StatBillReader::bookSql(defaultBook), defaultBook ? 5 : 4);
        SCOPED_TRACE(plan);
        EXPECT_TRUE(has(plan,
            defaultBook ? "USING INDEX idx_user_bill_user_book_time "
                        : "USING INDEX idx_user_bill_book_time "));
        EXPECT_FALSE(has(plan, "SCAN user_bill"));
        EXPECT_FALSE(has(plan, "TEMP B-TREE"));
        const std::string count
            = queryPlan(*db, StatBillReader::countSql(defaultBook), defaultBook ? 4 : 3);
        EXPECT_TRUE(has(count, "USING COVERING INDEX")) << count;
    }

    // Several books are read as one query merged from each book's index, without a sort.
    {
        const std::string plan = queryPlan(*db, StatBillReader::booksSql({ -1, 7, 8 }), 13);
        SCOPED_TRACE(plan);
        EXPECT_TRUE(has(plan, "MERGE (UNION ALL)"));
        EXPECT_TRUE(has(plan, "USING INDEX idx_user_bill_user_book_time "));
        EXPECT_TRUE(has(plan, "USING INDEX idx_user_bill_book_time "));
        EXPECT_FALSE(has(plan, "SCAN user_bill"));
        EXPECT_FALSE(has(plan, "TEMP B-TREE"));
    }

    // Counting the push queue reads only the small partial index.
    const std::string count = queryPlan(*db,
        "SELECT count(id) FROM user_bill WHERE (userid=? OR userid='') AND " + unsynced
            + " AND type!=?",
        2);
    EXPECT_TRUE(has(count, "idx_user_bill_unsync")) << count;

    // A pass of the push takes the first bills of the queue in push order from the queue's own
    // partial index, without sorting the whole queue for every pass.
    // So does a pass read while another travels, the travelling bills left out.
    const std::string pass = queryPlan(*db, BillSyncDao(db.get()).pushPassSql(), 5);
    EXPECT_TRUE(has(pass, "USING INDEX idx_user_bill_push_order")) << pass;
    EXPECT_FALSE(has(pass, "TEMP B-TREE")) << pass;
    const std::string ahead = queryPlan(*db, BillSyncDao(db.get()).pushPassSql(true), 6);
    EXPECT_TRUE(has(ahead, "USING INDEX idx_user_bill_push_order")) << ahead;
    EXPECT_FALSE(has(ahead, "TEMP B-TREE")) << ahead;

    // The reset of the synchronisation deletes a user's synchronised bills book by book through
    // the book index and his default book's through his own, never reading the whole table.
    const std::string reset = queryPlan(*db, BillSyncDao::deleteSyncedSql(), 3);
    EXPECT_FALSE(has(reset, "SCAN user_bill")) << reset;
    EXPECT_TRUE(has(reset, "USING INDEX idx_user_bill_book_time (bookid=?)")) << reset;
    EXPECT_TRUE(has(reset, "USING INDEX idx_user_bill_user_book_time (userid=? AND bookid=?)"))
        << reset;

    // A deleted category's bills move to its replacement (within its book, or the user's bills
    // into another book) through the category index.
    const struct
    {
        const char *name;
        std::string sql;
        size_t placeholders;
    } moves[] = {
        { "category move within a book",
            "UPDATE user_bill SET cateid=?" + bills.whereClause(Where::equals({ "cateid" }, { 1 })),
            2 },
        { "category move into another book",
            "UPDATE user_bill SET cateid=?, bookid=?"
                + bills.whereClause(Where::equals({ "cateid", "userid" }, { 1, 1 })),
            4 },
    };
    for (const auto &move : moves) {
        SCOPED_TRACE(move.name);
        const std::string plan = queryPlan(*db, move.sql, move.placeholders);
        EXPECT_FALSE(has(plan, "SCAN user_bill")) << plan;
        EXPECT_TRUE(has(plan, "USING INDEX idx_user_bill_cate_time (cateid=?)")) << plan;
    }

    // Before a category without bills on the server is deleted, its bills stored here are
    // counted (those not pushed yet need a replacement): on the category index alone.
    const std::string localCount = queryPlan(*db,
        "SELECT count(*) FROM user_bill" + bills.whereClause(Where::equals({ "cateid" }, { 1 })),
        1);
    EXPECT_FALSE(has(localCount, "SCAN user_bill")) << localCount;
    EXPECT_TRUE(has(localCount, "USING COVERING INDEX idx_user_bill_cate_time (cateid=?)"))
        << localCount;
}
