#include "base/database/bill_dao.h"

#include "support/dao_fixture.h"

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
