#include "base/labs/un_sync_bill_list_presenter.h"

#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/intl/s.h"

UnSyncBillListPresenter::UnSyncBillListPresenter(Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
{ }

namespace {

// The bills the page lists: the user's (or nobody's) waiting bills, no list-only packs.
Where unSyncWhere(const QString &userId)
{
    return Where::sql(
        { "userid=? OR userid=''", std::string(Schema::kUnsyncedBillCondition), "type!=?" },
        { userId, Bill::kTypeBaoxiaoPack });
}

} // namespace

const std::vector<std::string> &UnSyncBillListPresenter::shownColumns()
{
    // What the rows and the day headers read of a bill: not its creation and change times, its
    // source (platform) or its transfer accounts' texts, which only the bill's preview shows.
    static const std::vector<std::string> columns = { "id", "userid", "type", "remark", "money",
        "status", "cateid", "time", "assetid", "fromid", "targetid", "descinfo", "extra", "packid",
        "bookid", "images", "username", "bookname" };
    return columns;
}

QList<Bill> UnSyncBillListPresenter::readUnSync(Database &db, const QString &userId, qint64 limit)
{
    // Read in order from the push queue's own partial index: left to itself SQLite picks the
    // counting index and sorts every whole row of the queue, several times slower. The same
    // rows are counted first on the counting index alone, so each bill is read into its place.
    const Where where = unSyncWhere(userId);
    return BillDao(&db).loadShownColumns(Schema::kPushOrderIndex, where, where,
        BillDao::billOrderCols(), limit, shownColumns(), true);
}

Bill UnSyncBillListPresenter::wholeBill(const Bill &shown) const
{
    Database &db = db_ ? *db_ : DBProvider::instance().database();
    // Read as the page read its bills before it read only the shown columns, and only a bill
    // the page may list (the user's or nobody's).
    std::vector<std::string> conditions = { "id=?" };
    SqlArgs args = { shown.id };
    conditions.emplace_back("userid=? OR userid=''");
    args.emplace_back(userId_);
    const QList<Bill> read
        = BillDao(&db).loadList(Where::sql(conditions, args), {}, std::nullopt, true);
    return read.isEmpty() ? shown : read.first();
}

void UnSyncBillListPresenter::load()
{
    list.set(nullptr);
    loader_.requestReload<std::shared_ptr<const RangeBillListDay>>({
        .read =
            [this] {
                Database &db = db_ ? *db_ : DBProvider::instance().database();
                auto grouped = std::make_shared<RangeBillListDay>(true);
                grouped->refresh(readUnSync(db, userId_));
                return std::shared_ptr<const RangeBillListDay>(std::move(grouped));
            },
        .show
        = [this](std::shared_ptr<const RangeBillListDay> bills) { list.set(std::move(bills)); },
    });
}

QString UnSyncBillListPresenter::title() const
{
    const QString base = S::current().title_un_sync_bills();
    const qsizetype count = list.get() ? list.get()->bills().size() : 0;
    return count > 0 ? base + QStringLiteral("(%1)").arg(count) : base;
}
