#include "base/labs/un_sync_bill_list_presenter.h"

#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"

UnSyncBillListPresenter::UnSyncBillListPresenter(
    Database *db, QString userId, QObject *parent, std::function<QString()> signedInUser)
    : QObject(parent)
    , db_(db ? *db : DBProvider::instance().database())
    , userId_(std::move(userId))
    , signedInUser_(std::move(signedInUser))
    , reader_(db_)
{ }

namespace {

using ListPtr = std::shared_ptr<const RangeBillListDay>;

// The bills the page lists: the user's (or nobody's) waiting bills, no list-only packs.
Where unSyncWhere(const QString &userId)
{
    return Where::sql(
        { "userid=? OR userid=''", std::string(Schema::kUnsyncedBillCondition), "type!=?" },
        { userId, Bill::kTypeBaoxiaoPack });
}

// The bills grouped by day, as the page shows them.
ListPtr groupedByDay(QList<Bill> bills)
{
    auto grouped = std::make_shared<RangeBillListDay>(true);
    grouped->refresh(std::move(bills));
    return grouped;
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
    if (!stillTheUser())
        return shown;
    // Read as the page read its bills before it read only the shown columns, and only a bill
    // the page may list (the user's or nobody's).
    std::vector<std::string> conditions = { "id=?" };
    SqlArgs args = { shown.id };
    conditions.emplace_back("userid=? OR userid=''");
    args.emplace_back(userId_);
    const QList<Bill> read
        = BillDao(&db_).loadList(Where::sql(conditions, args), {}, std::nullopt, true);
    return read.isEmpty() ? shown : read.first();
}

void UnSyncBillListPresenter::load()
{
    list.set(nullptr);
    read(ReloadBusy::Always);
}

void UnSyncBillListPresenter::reload()
{
    read(ReloadBusy::WhenNotShown);
}

void UnSyncBillListPresenter::read(ReloadBusy busy)
{
    loader_.requestReload<ListPtr>({
        .readLater =
            [this] {
                // Who is signed in is asked here, on the window's thread: another user (or
                // nobody) since the page opened reads none of the page user's bills.
                return reader_.read<ListPtr>(
                    [userId = userId_, forUser = stillTheUser()](Database &db) {
                        return groupedByDay(forUser ? readUnSync(db, userId) : QList<Bill>());
                    });
            },
        .show =
            [this](ListPtr bills) {
                // Signed out or replaced while the bills were read: they are not shown.
                list.set(stillTheUser() ? std::move(bills) : groupedByDay({}));
            },
        .busy = busy,
    });
}

QString UnSyncBillListPresenter::title() const
{
    const QString base = S::current().title_un_sync_bills();
    const qsizetype count = list.get() ? list.get()->bills().size() : 0;
    return count > 0 ? withParentheses(base, QString::number(count)) : base;
}
