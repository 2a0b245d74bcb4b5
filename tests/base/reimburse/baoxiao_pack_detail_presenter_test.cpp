// The records of a reimbursement pack: only the user's live records of that pack and account,
// ordered by their source bills' creation (the first 13 digits of the source id), newest first;
// the title's count from 6 records on.

#include "base/reimburse/baoxiao_pack_detail_presenter.h"

#include "base/database/bill_dao.h"
#include "base/intl/text_join.h"

#include "support/balance_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace balance;

constexpr qint64 kPack = 77;
constexpr qint64 kPackAccount = 2;

// A source id created at `ms` (its first 13 digits), as the service makes them.
qint64 sourceIdAt(qint64 ms, int serial)
{
    return ms * 1000000 + serial;
}

// A record of the pack reimbursing the source created at `sourceMs`; its own time runs the other
// way, so that an order by record time would differ.
Bill packRecord(qint64 id, qint64 sourceMs, qint64 time)
{
    Bill b = subBill(id, Bill::kTypeBaoxiaoRecord, 10, kPackAccount, sourceIdAt(sourceMs, int(id)));
    b.packId = kPack;
    b.time = time;
    return b;
}

class BaoxiaoPackDetailPresenterTest : public BalanceTest
{
protected:
    QList<qint64> loadedIds()
    {
        Bill pack;
        pack.type = Bill::kTypeBaoxiaoPack;
        pack.packId = kPack;
        pack.assetid = kPackAccount;
        BaoxiaoPackDetailPresenter presenter(pack, dbp(), [] { return kUser; });
        presenter.load();
        QList<qint64> ids;
        if (presenter.records.get()) {
            for (const Bill &b : *presenter.records.get())
                ids << b.id;
        }
        return ids;
    }
};

} // namespace

TEST_F(BaoxiaoPackDetailPresenterTest, ListsTheLiveRecordsOfThePackBySourceNewestFirst)
{
    const qint64 t0 = 1700000000000;
    store({ packRecord(1, t0 + 3000, 100), packRecord(2, t0 + 1000, 300),
        packRecord(3, t0 + 2000, 200) });
    Bill deleted = packRecord(4, t0 + 4000, 50);
    deleted.status = Bill::kStatusDeleted; // waiting for its push
    Bill otherAccount = packRecord(5, t0 + 5000, 50);
    otherAccount.assetid = 9;
    Bill otherPack = packRecord(6, t0 + 6000, 50);
    otherPack.packId = 78;
    Bill otherUser = packRecord(7, t0 + 7000, 50);
    otherUser.userid = QStringLiteral("u2");
    Bill changed = packRecord(8, t0 + 500, 900);
    changed.status = Bill::kStatusChanged;
    store({ deleted, otherAccount, otherPack, otherUser, changed });

    EXPECT_EQ(loadedIds(), (QList<qint64> { 1, 3, 2, 8 }));
}

TEST(BaoxiaoPackDetailTitle, CountsFromSixRecords)
{
    const QString base = QStringLiteral("Reimb. records");
    // The count shows from six records on, in parentheses as the display language writes them.
    const std::pair<qsizetype, QString> cases[] = { { 0, base }, { 1, base }, { 5, base },
        { 6, withParentheses(base, QStringLiteral("6")) },
        { 12, withParentheses(base, QStringLiteral("12")) } };
    for (const auto &[count, title] : cases)
        EXPECT_EQ(BaoxiaoPackDetailPresenter::title(base, count), title) << count;
}
