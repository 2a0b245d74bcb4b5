#include "base/database/pull_kept_bill_dao.h"
#include "base/database/statement.h"

#include "support/dao_fixture.h"

#include <QList>
#include <QString>

#include <optional>
#include <string>

namespace {

const QString kKeeper = QStringLiteral("u1");
const QString kOther = QStringLiteral("u2");

class PullKeptBillDaoTest : public DaoTest
{
protected:
    bool keep(const QString &user, std::optional<qint64> id, const char *body)
    {
        return PullKeptBillDao(dbp()).keep(
            user, id, QString::fromLatin1(body), QStringLiteral("unread"), ++now_);
    }
    // The user's rows, oldest first: the bill id (-1 without) and the text.
    QList<QPair<qint64, QString>> rows(const QString &user)
    {
        QList<QPair<qint64, QString>> out;
        for (const PullKeptBillDao::Kept &kept : PullKeptBillDao(dbp()).listFor(user))
            out.append({ kept.billId.value_or(-1), kept.body });
        return out;
    }

    qint64 now_ = 1700000000;
};

} // namespace

// One row a bill, the newest text replacing the older; one row a text without an id (kept again,
// it changes nothing); each user his own. Every lookup goes through the table's index, so keeping
// a page of thousands costs each bill the same.
TEST_F(PullKeptBillDaoTest, KeepsOneRowABillAndOneATextThroughTheIndex)
{
    EXPECT_TRUE(keep(kKeeper, std::nullopt, R"(["a"])"));
    EXPECT_FALSE(keep(kKeeper, std::nullopt, R"(["a"])"));
    EXPECT_TRUE(keep(kKeeper, std::nullopt, R"(["b"])"));
    EXPECT_TRUE(keep(kOther, std::nullopt, R"(["a"])"));
    EXPECT_TRUE(keep(kKeeper, 5, R"({"id":5,"type":"x"})"));
    EXPECT_FALSE(keep(kKeeper, 5, R"({"id":5,"type":"x"})"));
    EXPECT_TRUE(keep(kKeeper, 5, R"({"id":5,"type":"y"})"));

    EXPECT_EQ(rows(kKeeper),
        (QList<QPair<qint64, QString>> {
            { -1, R"(["a"])" }, { -1, R"(["b"])" }, { 5, R"({"id":5,"type":"y"})" } }));
    EXPECT_EQ(rows(kOther).size(), 1);

    for (const auto &[sql, placeholders] : PullKeptBillDao::lookupStatements()) {
        Statement st = db().prepare("EXPLAIN QUERY PLAN " + sql);
        for (int i = 1; i <= placeholders; ++i)
            st.bind(i, 1);
        std::string plan;
        while (st.step())
            plan += st.columnText(3) + "\n";
        EXPECT_EQ(plan.find("SCAN pull_kept_bill"), std::string::npos) << sql << "\n" << plan;
        EXPECT_NE(plan.find("INDEX idx_pull_kept_bill_user_bill ("), std::string::npos)
            << sql << "\n"
            << plan;
    }
}

// Beyond the cap the user's oldest rows go (a bill kept again counts as new), each named for the
// report; another user's stay, and a user within the cap loses nothing.
TEST_F(PullKeptBillDaoTest, TrimDropsTheUsersOldestRowsBeyondTheCap)
{
    keep(kKeeper, 1, R"({"id":1})");
    keep(kKeeper, std::nullopt, R"(["a"])");
    keep(kKeeper, 3, R"({"id":3})");
    keep(kOther, 4, R"({"id":4})");
    keep(kKeeper, 5, R"({"id":5})");
    keep(kKeeper, 1, R"({"id":1,"again":1})");
    PullKeptBillDao kept(dbp());

    EXPECT_EQ(kept.trim(kKeeper, 2), (QList<std::optional<qint64>> { std::nullopt, 3 }));

    EXPECT_EQ(rows(kKeeper),
        (QList<QPair<qint64, QString>> { { 5, R"({"id":5})" }, { 1, R"({"id":1,"again":1})" } }));
    EXPECT_EQ(rows(kOther).size(), 1);
    EXPECT_TRUE(kept.trim(kKeeper, 2).isEmpty());
    EXPECT_TRUE(kept.trim(kOther, 1).isEmpty());
}
