#include "base/reimburse/bx_upgrade_presenter.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/baoxiao_api.h"
#include "base/utils/toast.h"

#include <QPointer>

namespace {

QCoro::Task<bool> runUpgrade(QPointer<BxUpgradePresenter> self, UserSession &session,
    QString userId, BxUpgradePresenter::Sync sync)
{
    const AskedBy asker = session.askerFor(userId);
    const ApiResult<qint64> result = co_await BaoxiaoAPI::upgradeV2(userId);
    // The server upgraded the user whatever became of the page: the mark and the
    // synchronisation follow here too, for the user who asked only.
    const auto refused = [&self] {
        if (self)
            self->busy.set(false);
        return false;
    };
    if (!result.isSuccess() || !asker.mayStore("reimbursement upgrade"))
        co_return refused();
    if (result.data.value_or(0) != 1) {
        if (self)
            toastError(S::current().common_error_failed());
        co_return refused();
    }
    KV::saveUserBool(QString::fromLatin1(BxUpgradePresenter::kUpgradedKey), true);
    if (sync)
        co_await sync();
    if (self)
        self->busy.set(false);
    co_return true;
}

QCoro::Task<bool> ignoredUpgrade()
{
    co_return false;
}

} // namespace

BxUpgradePresenter::BxUpgradePresenter(
    QString userId, UserSession &session, Sync sync, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , session_(session)
    , sync_(std::move(sync))
{ }

QCoro::Task<bool> BxUpgradePresenter::startUpgrade()
{
    if (busy.get())
        return ignoredUpgrade();
    busy.set(true);
    return runUpgrade(QPointer<BxUpgradePresenter>(this), session_, userId_, sync_);
}
