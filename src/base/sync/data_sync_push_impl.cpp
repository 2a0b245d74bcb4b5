#include "base/sync/data_sync_push_impl.h"

#include "base/book/user_session.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/category_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/bill_api.h"
#include "base/network/parser/sync_result_parser.h"
#include "base/sync/push_verdicts.h"
#include "base/utils/handled_errors.h"

#include <QDebug>

#include <exception>

namespace {

DataSyncPushImpl::FailureReporter &failureReporter()
{
    static DataSyncPushImpl::FailureReporter reporter;
    return reporter;
}

} // namespace

void DataSyncPushImpl::setFailureReporter(FailureReporter reporter)
{
    failureReporter() = std::move(reporter);
}

DataSyncPushImpl::DataSyncPushImpl(UserSession &session, Database *db)
    : session_(session)
    , db_(db)
{ }

QCoro::Task<int> DataSyncPushImpl::start(bool fromUser)
{
    Q_UNUSED(fromUser);
    if (isActive())
        co_return 0;
    settled_ = {};
    if (!session_.signedIn())
        co_return 0;
    onStart();
    const QString userId = session_.userId();
    int total = 0;
    int passes = 0;
    moveOffBuiltIns(userId);
    try {
        bool more = true;
        // The pass read while the one before travelled; none: read it now.
        std::optional<Pass> next;
        while (more && isRunning() && passes < kMaxPasses) {
            const Pass pass = next ? std::move(*next) : preparePass(userId);
            next.reset();
            // An empty pass ends the push (sending it succeeds without a request).
            more = !pass.set.isEmpty();
            ++passes;
            const bool readAhead = more && passes < kMaxPasses;
            if (!co_await doSync(pass, userId, readAhead ? &next : nullptr))
                break;
            total += pass.set.size();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "push failed:" << e.what();
        const QString text = QStringLiteral("PushUnSyncBill:") + QString::fromUtf8(e.what());
        HandledErrors::report(text);
        if (failureReporter())
            failureReporter()(text);
    }
    onEnd();
    co_return total;
}

void DataSyncPushImpl::moveOffBuiltIns(const QString &userId)
{
    int moved = 0;
    try {
        CategoryDao categories(db_);
        for (const int type : { 0, 1 })
            moved += categories.moveBillsOffBuiltIns(userId, type);
    } catch (const std::exception &e) {
        // The bills keep waiting; the next push tries again.
        qWarning().noquote() << "bills not moved off the built-in categories:" << e.what();
        HandledErrors::report(
            QStringLiteral("PushBuiltInCategories:") + QString::fromUtf8(e.what()));
    }
    if (moved > 0)
        EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
}

SyncSet DataSyncPushImpl::loadUnSyncData(const QString &userId, const QList<qint64> &excluding)
{
    BillSyncDao dao(db_);
    SyncSet set;
    // Taken in the same read as the bills, before anything else can run: the rows exactly as
    // sent, even when the pass goes out later (read while the one before travelled).
    const QList<Bill> bills = dao.listUnSync(userId, kPassSize, &set.stamps, excluding);
    qDebug().noquote() << "未同步数量" << bills.size();
    set.userId = userId;
    for (const Bill &bill : bills) {
        if (bill.status == Bill::kStatusChanged)
            set.changed.append(bill);
        else if (bill.status == Bill::kStatusDeleted)
            set.deleted.append(bill);
    }
    return set;
}

DataSyncPushImpl::Pass DataSyncPushImpl::preparePass(
    const QString &userId, const QList<qint64> &excluding)
{
    Pass pass;
    pass.set = loadUnSyncData(userId, excluding);
    if (!pass.set.isEmpty())
        pass.value = BillAPI::syncAllValue(pass.set.changed, pass.set.deleted);
    return pass;
}

QCoro::Task<bool> DataSyncPushImpl::doSync(
    const Pass &pass, QString userId, std::optional<Pass> *next)
{
    const SyncSet &set = pass.set;
    if (set.isEmpty())
        co_return true;
    const AskedBy asker = session_.askerFor(userId);
    // A pass read ahead goes out only for the user it was read for.
    if (!asker.mayStore("bill push pass"))
        co_return false;
    QCoro::Task<ApiResult<SyncDataAll>> request = asBackgroundRefresh(
        [&] { return BillAPI::syncAllPrepared(userId, pass.value); }, isBackground());
    // The request is under way (on the HTTP thread): the next pass is read and encoded while the
    // service handles this one. A failure here leaves it to be read after the answer, where it
    // ends the push as any failed read does.
    if (next) {
        QList<qint64> travelling;
        travelling.reserve(set.size());
        for (const Bill &bill : set.changed)
            travelling.append(bill.id);
        for (const Bill &bill : set.deleted)
            travelling.append(bill.id);
        try {
            *next = preparePass(userId, travelling);
        } catch (const std::exception &e) {
            qWarning().noquote() << "next push pass not read ahead:" << e.what();
            next->reset();
        }
    }
    const ApiResult<SyncDataAll> result = co_await std::move(request);
    // A refused or failed request (the request layer told the user), or an answer of the
    // wrong form: the bills keep their status. So do they when the user signed out meanwhile:
    // the next push of his sends them again.
    if (!result.isSuccess() || !asker.mayStore("bill push answer"))
        co_return false;
    // The pass read ahead stands only when this answer settled every bill of this pass by
    // marking it synchronised or removing its row, which touches no other bill's row: a bill
    // moved to a new id (the links to it rewritten in other bills, perhaps of the pass read
    // ahead), a bill kept back or left waiting go out with a pass read after the verdicts. An
    // empty one is read again too, for what was saved meanwhile.
    const auto dropNext = [next] {
        if (next)
            next->reset();
    };
    if (next && *next && (*next)->set.isEmpty())
        dropNext();
    const std::optional<SyncDataAll> &answer = result.data;
    if (!answer || !answer->bill) {
        dropNext();
        co_return true;
    }
    try {
        const AppliedVerdicts applied = applyPushVerdicts(db_, set, *answer->bill);
        settled_.syncedIds += applied.syncedIds;
        // A bill saved signed out changes owner: the lists that left it out (another user's)
        // now show it, so they read again instead of patching marks.
        const bool rowsChanged
            = applied.removed > 0 || !applied.moved.isEmpty() || applied.adopted > 0;
        settled_.rowsChanged = settled_.rowsChanged || rowsChanged;
        if (!applied.moved.isEmpty() || applied.keptBack > 0
            || applied.synced + applied.removed < set.size())
            dropNext();
        if (applied.keptBack > 0)
            qDebug() << "bills changed during the push, sent again:" << applied.keptBack;
    } catch (const std::exception &e) {
        qWarning().noquote() << "push verdicts not stored:" << e.what();
        co_return false;
    }
    co_return !answer->bill->hasFailed.value_or(false);
}
