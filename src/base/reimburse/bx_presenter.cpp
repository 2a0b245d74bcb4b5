#include "base/reimburse/bx_presenter.h"

#include "base/asset/asset_cache.h"
#include "base/asset/asset_data_helper.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/baoxiao_api.h"
#include "base/network/api/request_user.h"
#include "base/network/parser/baoxiao_result_parser.h"
#include "base/records/filter/keyword_filter.h"
#include "base/reimburse/bx_distribution.h"

namespace {

void sendReimburseEvents()
{
    EventBus &bus = EventBus::eventBus();
    bus.sendEvent(QString(kEventAssetRefreshLocal));
    bus.sendEvent(QString(kEventBillMainRefreshLocal));
    bus.sendEvent(QString(kEventBillBaoxiaoChange));
}

QCoro::Task<bool> sendReimbursement(
    Database *db, AskedBy asker, QCoro::Task<ApiResult<BaoxiaoResult>> call)
{
    const ApiResult<BaoxiaoResult> result = co_await std::move(call);
    if (!result.isSuccess() || !asker.mayStore("reimbursement"))
        co_return false;
    BxPresenter::storeResult(db, result.data.value_or(BaoxiaoResult()));
    sendReimburseEvents();
    co_return true;
}

QCoro::Task<bool> sendCancellation(
    Database *db, AskedBy asker, QList<Bill> selection, QCoro::Task<ApiResult<QList<qint64>>> call)
{
    const ApiResult<QList<qint64>> result = co_await std::move(call);
    if (!result.isSuccess() || !asker.mayStore("reimbursement cancellation"))
        co_return false;
    BxPresenter::cancelLocally(db, asker.userId(), selection);
    sendReimburseEvents();
    co_return true;
}

} // namespace

BxPresenter::BxPresenter(QString userId, UserSession &session, Database *db)
    : userId_(std::move(userId))
    , session_(session)
    , db_(db)
{ }

QList<Bill> BxPresenter::refresh(
    BXFilterType type, qint64 bookId, const KeywordFilter *keyword) const
{
    return BillSearchDao(db_).loadBaoxiao(userId_, bookId, type, keyword);
}

QCoro::Task<bool> BxPresenter::doBaoxiao(std::optional<Asset> account, QList<Bill> selection,
    double amount, qint64 timeInSec, std::optional<CurrencyExtra> conversion) const
{
    const Json distribution = BxDistribution::build(selection, amount, conversion);
    const qint64 assetId = account ? account->assetId : -1;
    // Confirmed on the sheet of the user it was opened for: sent for him only, with his sign-in.
    const AskedBy asker = session_.askerFor(userId_);
    if (!asker.maySend("reimbursement"))
        co_return false;
    QCoro::Task<ApiResult<BaoxiaoResult>> call = sentFor(RequestUser::of(userId_),
        [&] { return BaoxiaoAPI::baoxiao(userId_, assetId, timeInSec, distribution); });
    co_return co_await sendReimbursement(db_, asker, std::move(call));
}

QCoro::Task<bool> BxPresenter::cancelBaoXiao(QList<Bill> selection) const
{
    QList<qint64> ids;
    ids.reserve(selection.size());
    for (const Bill &bill : selection)
        ids.append(bill.id);
    const AskedBy asker = session_.askerFor(userId_);
    if (!asker.maySend("reimbursement cancellation"))
        co_return false;
    QCoro::Task<ApiResult<QList<qint64>>> call = sentFor(
        RequestUser::of(userId_), [&] { return BaoxiaoAPI::cancelBaoXiao(userId_, ids); });
    co_return co_await sendCancellation(db_, asker, std::move(selection), std::move(call));
}

void BxPresenter::storeResult(Database *db, const BaoxiaoResult &result)
{
    BillDao bills(db);
    Database &database = bills.database();
    Transaction tx(database);
    if (result.asset) {
        AssetDataHelper(db).storeServerAccount(*result.asset);
        AssetCache::announce(database, { *result.asset }, false);
    }
    if (!result.bills.isEmpty())
        bills.saveAll(result.bills);
    tx.commit();
}

void BxPresenter::cancelLocally(Database *db, const QString &userId, const QList<Bill> &selection)
{
    BillDao bills(db);
    Database &database = bills.database();
    Transaction tx(database);
    AssetDataHelper(db).cancelReimbursements(selection);
    bills.deleteBaoxiaoEdBills(userId, selection);
    tx.commit();
}
