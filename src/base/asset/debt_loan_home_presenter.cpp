#include "base/asset/debt_loan_home_presenter.h"

#include "base/asset/asset_stat.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/order_by_col.h"
#include "base/database/transaction.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/background_refresh.h"

#include <algorithm>
#include <cmath>

DebtLoanHomePresenter::DebtLoanHomePresenter(
    int stype, int status, QString userId, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , stype_(stype)
    , status_(status)
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
{ }

QString DebtLoanHomePresenter::refreshKey() const
{
    return QStringLiteral("last_refresh_debtloan_home_%1_%2").arg(stype_).arg(status_);
}

void DebtLoanHomePresenter::showList(QList<Asset> assets)
{
    assets.removeIf([this](const Asset &asset) { return asset.status != status_; });
    list.set(std::move(assets));
}

void DebtLoanHomePresenter::loadList(bool byUser)
{
    if (!byUser) {
        QList<Asset> local
            = AssetDao(db_).listDebtLoan(userId_, isDebt(), status_ == Asset::kStatusFinished);
        const bool empty = local.isEmpty();
        showList(std::move(local));
        // Fresh enough: a server load under way goes on and is still stored and shown.
        if (!empty && !isExpired(refreshKey(), kRefreshSpanMs))
            return;
    }
    // A refusal keeps the stored list and the old stamp, so the next load asks again. The
    // page's own load is a background refresh; the refresh button's is the user's.
    const BackgroundRefresh background(!byUser);
    loader_.load<ApiResult<QList<Asset>>>({
        .remote = [userId = userId_, stype = stype_,
                      status = status_] { return AssetAPI::listLoan(userId, stype, status); },
        .showRemote =
            [this](const ApiResult<QList<Asset>> &answer) {
                storeAndShow(answer.data.value_or(QList<Asset>()));
            },
        .askedBy = session_.askerFor(userId_),
        .askedByWhat = "debt and loan list",
    });
}

void DebtLoanHomePresenter::storeAndShow(const QList<Asset> &assets)
{
    {
        AssetDao dao(db_);
        Transaction tx(dao.database());
        dao.deleteAll(Where::equals({ "userid", "type", "stype", "status" },
            { userId_, Asset::kTypeDebtLoan, stype_, status_ }));
        dao.saveAll(assets);
        tx.commit();
    }
    recordExpire(refreshKey());
    showList(assets);
}

DebtLoanSummary debtLoanSummary(const QList<Asset> &assets, int stype, int status)
{
    AssetStat stat;
    stat.setAssetList(assets, status, true, false, { .restoreToggle = false, .sortByType = false });
    // The share works on the signed figures (a debt's both negative), so an over-collected loan
    // (a negative balance) shows the full ring; the card shows sizes.
    const bool debt = stype == Asset::kSubTypeDebt;
    const double left = debt ? stat.debtLeft() : stat.loanLeft();
    const double total = debt ? stat.debtTotal() : stat.loanTotal();
    DebtLoanSummary summary;
    summary.left = left == 0 ? 0.0 : std::abs(left);
    summary.total = total == 0 ? 0.0 : std::abs(total);
    summary.count = int(assets.size());
    if (total != 0)
        summary.share = std::clamp((total - left) / total, 0.0, 1.0);
    return summary;
}

DebtLoanSummary DebtLoanHomePresenter::summary() const
{
    return debtLoanSummary(list.get(), stype_, status_);
}
