#include "base/database/bill_dao.h"

#include "support/dao_fixture.h"

#include <map>

namespace {

// The outcome of reading one row: the bill's server form and whether it holds a list of
// images (which that form does not tell), or the kind of error.
std::string outcome(const std::function<std::vector<Bill>()> &read)
{
    try {
        const std::vector<Bill> bills = read();
        if (bills.empty())
            return "none";
        const Bill &b = bills.front();
        return b.toJson().dump() + (b.images ? " images" : " no images");
    } catch (const JsonTypeError &e) {
        return std::string("JsonTypeError");
    }
}

} // namespace

// Month lists read bills straight from the statement; every row, usual or odd, must give the
// same bill (or the same error) as the record reader gives for the row as JSON.
TEST_F(DaoTest, StatementReaderReadsRowsAsTheRecordReaderDoes)
{
    const char *const columns
        = "(id, userid, type, remark, money, status, cateid, time, createtime, updatetime, "
          "assetid, fromid, targetid, descinfo, extra, fromact, targetact, packid, bookid, "
          "images, platform, username, bookname)";
    const char *const rows[] = {
        "(1, 'u1', 0, 'lunch', 12.5, 1, 7, 100, 90, 95, 3, -1, -1, 'Cash', "
        "'{\"baoxiaoed\":0,\"transfee\":1.5,\"tags\":[\"t1\",\"t2\"],\"rfds\":{\"5\":2.0}}', "
        "NULL, NULL, -1, 9, '[\"a.jpg\",\"b.jpg\"]', 0, 'Me', 'Book')",
        "(2, 'u1', 2, NULL, 30, 2, NULL, 100, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'A', "
        "'B', NULL, NULL, NULL, NULL, NULL, NULL)",
        "(3, '', 0, '', 0, 0, 0, 100, 12.7, '15', -1, -1, -1, '', 'null', '', '', 5, -1, '[]', "
        "3, '', '')",
        "(4, 'u1', 0, 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', '[]', NULL, NULL, 1, '12', 'null', "
        "0, NULL, NULL)",
        "(5, 'u1', 0, 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', '{\"curr\":{\"ss\":\"USD\","
        "\"sv\":3}}', NULL, NULL, 1, 1, '[\"a\", null]', 0, NULL, NULL)",
        "(6, 'u1', 0, 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', 'not json', NULL, NULL, 1, 1, "
        "NULL, 0, NULL, NULL)",
        "(7, 'u1', 0, 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', NULL, NULL, NULL, 1, 1, '[1]', 0, "
        "NULL, NULL)",
        "(8, NULL, 0, 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', NULL, NULL, NULL, 1, 1, NULL, 0, "
        "NULL, NULL)",
        "(9, 'u1', '0', 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', NULL, NULL, NULL, 1, 1, NULL, 0, "
        "NULL, NULL)",
        "(10, 'u1', 0, 7, 1, 1, 1.0, 100, 1, 1, 2.5, 1, 1, 'd', '\"text\"', NULL, NULL, 1, 1, "
        "'\"a\"', 0, NULL, NULL)",
        "(11, 'u1', 0, 'x', 1, 1, 1, 100, 1, 1, 1, 1, 1, 'd', '{\"rfds\":[]}', NULL, NULL, 1, 1,"
        " '[]', 0, NULL, NULL)",
    };
    for (const char *row : rows)
        db().exec(std::string("INSERT INTO user_bill ") + columns + " VALUES " + row);

    BillDao dao(dbp());
    for (qint64 id = 1; id <= qint64(std::size(rows)); ++id) {
        SCOPED_TRACE(id);
        const Where where = Where::equals({ "id" }, { id });
        const std::string fast = outcome([&] { return dao.queryBills(where); });
        const std::string json = outcome([&] { return dao.listAll(where); });
        EXPECT_EQ(fast, json);
        EXPECT_NE(fast, "none");
    }
}

// Within one load the extra and images texts are parsed once per distinct text and shared:
// every text, read once or again from the shared parse, gives the bill (or the error) that the
// record reader gives for the row alone, and a bill changed afterwards changes no other.
TEST_F(DaoTest, StatementReaderSharesParsedTextsWithinALoad)
{
    const struct
    {
        const char *name;
        const char *extra; // nullptr: NULL
        const char *images; // nullptr: NULL
    } cases[] = {
        { "default", R"({"baoxiaoed":0,"baoxiaotime":0,"baoxiaov":-1,"transfee":0})", "[]" },
        { "default again", R"({"baoxiaoed":0,"baoxiaotime":0,"baoxiaov":-1,"transfee":0})", "[]" },
        { "every known key",
            R"({"baoxiaoed":1,"baoxiaotime":5,"baoxiaov":3.5,"transfee":-2,"refundid":9,)"
            R"("refundv":1.5,"rfds":{"5":2.0,"6":1},"refundsid":4,"flag":3,"bxs":{"7":1.25},)"
            R"("bxsid":8,"curr":{"ss":"USD","sv":3,"ts":"CNY","tv":21,"bs":"CNY","bv":21},)"
            R"("tags":["t1","t2"]})",
            R"(["a.jpg","b.jpg"])" },
        { "every known key again",
            R"({"baoxiaoed":1,"baoxiaotime":5,"baoxiaov":3.5,"transfee":-2,"refundid":9,)"
            R"("refundv":1.5,"rfds":{"5":2.0,"6":1},"refundsid":4,"flag":3,"bxs":{"7":1.25},)"
            R"("bxsid":8,"curr":{"ss":"USD","sv":3,"ts":"CNY","tv":21,"bs":"CNY","bv":21},)"
            R"("tags":["t1","t2"]})",
            R"(["a.jpg","b.jpg"])" },
        { "lenient values", R"({"transfee":"1.5","flag":"2","refundid":3,"refundv":null})",
            R"(["a", null])" },
        { "unknown keys", R"({"transfee":1,"color":"red","nested":{"a":[1,2]}})", "null" },
        { "empty object", "{}", nullptr },
        { "null", "null", nullptr },
        { "empty list", "[]", "[]" },
        { "NULL", nullptr, nullptr },
        { "not JSON", "not json", "[]" },
        { "cut short", R"({"baoxiaoed":)", "[]" },
        { "a text", R"("text")", "[]" },
        { "a list", "[1]", "[]" },
        { "images of another kind", nullptr, "[1]" },
        { "images not JSON", nullptr, "[a" },
        { "refunds as a list", R"({"rfds":[1]})", "[]" },
        { "currency of another kind", R"({"curr":5})", "[]" },
    };
    Statement insert = db().prepare(
        "INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time, extra,"
        " images, bookid, username) VALUES (?, 'u1', 0, 'x', 1.5, 1, 1, ?, ?, ?, 9, 'Me')");
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        insert.reset();
        insert.bindAll({ qint64(i + 1), qint64(1000 - i),
            cases[i].extra ? SqlValue(cases[i].extra) : SqlValue(),
            cases[i].images ? SqlValue(cases[i].images) : SqlValue() });
        insert.execute();
    }

    BillDao dao(dbp());
    // Each row alone, through the statement reader and through the record reader.
    std::vector<std::string> alone;
    std::vector<qint64> readable;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Where where = Where::equals({ "id" }, { qint64(i + 1) });
        const std::string fast = outcome([&] { return dao.queryBills(where); });
        EXPECT_EQ(fast, outcome([&] { return dao.listAll(where); }));
        alone.push_back(fast);
        if (fast != "JsonTypeError")
            readable.push_back(i + 1);
    }
    EXPECT_EQ(alone[5].find("color"), std::string::npos); // unknown keys are not kept

    // The readable rows in one load: each as it reads alone.
    std::string ids;
    for (qint64 id : readable)
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    std::vector<Bill> together = dao.queryBills(Where::sql({ "id IN (" + ids + ")" }, {}));
    ASSERT_EQ(together.size(), readable.size());
    std::map<qint64, Bill *> byId;
    for (Bill &b : together) {
        SCOPED_TRACE(cases[b.id - 1].name);
        EXPECT_EQ(
            b.toJson().dump() + (b.images ? " images" : " no images"), alone[size_t(b.id - 1)]);
        byId[b.id] = &b;
    }

    // Bills that share a parsed text are still values of their own.
    ASSERT_TRUE(byId.count(3) && byId.count(4));
    byId[3]->extra->flag = 0;
    byId[3]->extra->rfds->append({ 99, 1.0 });
    byId[3]->images->append(QStringLiteral("c.jpg"));
    EXPECT_EQ(byId[4]->extra->flag, 3);
    EXPECT_EQ(byId[4]->extra->rfds->size(), 2);
    EXPECT_EQ(byId[4]->images->size(), 2);
}
