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

QList<Bill> UnSyncBillListPresenter::readUnSync(Database &db, const QString &userId, qint64 limit)
{
    // Read in order from the push queue's own partial index: left to itself SQLite picks the
    // counting index and sorts every whole row of the queue, several times slower.
    return BillDao(&db).loadListIndexedBy(Schema::kPushOrderIndex,
        Where::sql(
            { "userid=? OR userid=''", std::string(Schema::kUnsyncedBillCondition), "type!=?" },
            { userId, Bill::kTypeBaoxiaoPack }),
        BillDao::billOrderCols(), limit, true);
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
