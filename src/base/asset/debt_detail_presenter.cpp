/*
 * Builds the rows of a debt or loan page and marks such an account finished or open again. The
 * rows are computed only from the account and the bills passed in. A finish goes from `toggle`,
 * which lets one request run at a time, to `finishOnServer`, which changes the stored row only
 * after the server accepted and then announces it. That coroutine is static and holds its own
 * copies, so it can end after the presenter is gone; the database must still exist then.
 */
#include "base/asset/debt_detail_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/request_user.h"
#include "base/records/bill.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_text.h"
#include "base/utils/when_done.h"

#include <QDateTime>

#include <cmath>

namespace {

QString debtDayText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString debtMoneyText(double amount)
{
    // Sizes only: a 0 never shows as "-0.00".
    return formatMoney(amount == 0 ? 0.0 : std::abs(amount));
}

} // namespace

QList<DebtDetailItem> debtDetailItems(const Asset &asset, const QList<Bill> &bills)
{
    using Key = DebtDetailItem::Key;
    const S &s = S::current();
    const bool debt = asset.stype == Asset::kSubTypeDebt;
    const bool loan = asset.stype == Asset::kSubTypeLoan;
    QList<DebtDetailItem> items;
    // Only this title tells a third sub-type apart, with "--"; the rows below use the loan wording
    // for whatever is not a debt.
    items.append({ Key::Left,
        debt       ? s.title_debtloan_left_pay_amount()
            : loan ? s.title_debtloan_left_get_amount()
                   : QStringLiteral("--"),
        debtMoneyText(asset.getDebtLoanMoney()), true, {} });
    // Without loan info an empty one stands in: total and paid show 0 and both date rows are left
    // out.
    const LoanInfo info = asset.loanInfo.value_or(LoanInfo());
    items.append({ Key::Total, s.title_debtloan_total_amount(),
        debtMoneyText(info.money.value_or(0)), false, {} });
    items.append({ Key::Paid, debt ? s.title_debt_payed_amount() : s.title_loan_payed_amount(),
        formatMoney(info.totalpay.value_or(0)), false, {} });
    // Interest is spent on a debt and earned on a loan, so only one bill type counts. For a debt,
    // interest-spend bills of 10 and 20 and an interest-income bill of 5 give 30; amounts of 0 or
    // less are skipped.
    const int interestType = debt ? Bill::kTypeInterestSpend : Bill::kTypeInterestIncome;
    double interest = 0;
    for (const Bill &bill : bills)
        if (bill.type == interestType && bill.money > 0)
            interest = Decimal::add(interest, bill.money);
    items.append(
        { Key::Interest, s.title_debtloan_total_lixi(), formatMoney(interest), false, {} });
    if (!info.startdate.isEmpty())
        items.append({ Key::LoanDate, s.title_debtloan_date(), info.startdate, false, {} });
    if (!info.enddate.isEmpty())
        items.append({ Key::PayDate, s.title_pay_debt_date(), info.enddate, false, {} });
    items.append({ Key::AddDate, s.debtloan_add_date(), debtDayText(asset.createtime), false, {} });
    items.append({ Key::Incount, debt ? s.title_debt_incount() : s.title_loan_incount(),
        asset.incount == 1 ? s.common_yes() : s.common_no(), false, {} });
    if (asset.isFinished()) {
        // A missing finish time becomes 0 and shows as not set instead of a day in 1970.
        const qint64 ftime = asset.extra ? asset.extra->ftime.value_or(0) : 0;
        items.append({ Key::FinishDate, s.debtloan_finish_date(),
            ftime >= 1 ? debtDayText(ftime) : s.common_not_set(), false,
            s.debtloan_finish_date_hint() });
    }
    return items;
}

DebtFinishPresenter::DebtFinishPresenter(
    QString userId, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
{ }

bool DebtFinishPresenter::canPay(const Asset &asset)
{
    // The sign does not matter: a balance on either side of 0 can be paid.
    return asset.money != 0;
}

QCoro::Task<std::optional<Asset>> DebtFinishPresenter::finishOnServer(
    Database *db, AskedBy asker, Asset asset, QDate day)
{
    // The direction comes from the caller's copy and is fixed before the request, so a stored row
    // that changes meanwhile cannot turn a finish into a reopening.
    const bool reopen = asset.isFinished();
    // An invalid date goes with a reopening; the `day` passed in is ignored then.
    const QDate sent = reopen ? QDate() : day;
    // Confirmed on a page of the user it was opened for: sent for him only, with his sign-in.
    if (!asker.maySend("debt or loan finish"))
        co_return std::nullopt;
    QCoro::Task<ApiResult<void>> request = sentFor(RequestUser::of(asker.userId()),
        [&] { return AssetAPI::finish(asker.userId(), asset.assetId, sent); });
    const ApiResult<void> result = co_await std::move(request);
    // None covers two cases the caller cannot tell apart: the server refused, or it accepted but
    // the answer may no longer be stored for this user. In the second the local row stays behind
    // the server's.
    if (!result.isSuccess() || !asker.mayStore("debt or loan finish"))
        co_return std::nullopt;
    // The change goes onto the stored row, and only its status and extra data are written: the
    // page's copy may be older than the table (a balance the server list or a bill brought
    // since), and a row deleted meanwhile is not written back.
    const auto finish = [reopen, sent](Asset &account) {
        if (reopen) {
            // The finish time stays in the extra data; the detail rows read it only for a finished
            // account, so it does not show.
            account.status = Asset::kStatusShown;
        } else {
            account.status = Asset::kStatusFinished;
            // Starts from the existing extra data so that its other fields survive the write.
            AssetExtra extra = account.extra.value_or(AssetExtra());
            // Local midnight, which `debtDayText` turns back into the same day as long as the time
            // zone is unchanged.
            extra.ftime = sent.startOfDay().toSecsSinceEpoch();
            account.extra = extra;
        }
    };
    AssetDao dao(db);
    std::optional<Asset> changed = dao.findById(asset.assetId);
    if (changed) {
        finish(*changed);
        // The whole row is converted only to get these two columns in their stored form.
        const Json row = changed->toDbJson();
        dao.updateFields(
            changed->assetId, Json { { "status", row["status"] }, { "extra", row["extra"] } });
    } else {
        // With the row gone, the change is made on the caller's copy for the return value alone;
        // the events below are still sent.
        changed = asset;
        finish(*changed);
    }
    EventBus &bus = EventBus::eventBus();
    bus.sendEvent(kEventAssetRefreshLocal);
    AssetEvents::sendDebtRefreshed(changed->stype);
    co_return changed;
}

void DebtFinishPresenter::toggle(
    const Asset &asset, const QDate &day, std::function<void(const std::optional<Asset> &)> done)
{
    // A call during a running request is dropped and its `done` never runs, so a caller must not
    // wait for it.
    if (busy.get())
        return;
    // Set before the coroutine starts, because a request that may not be sent ends without waiting
    // for any answer.
    busy.set(true);
    // What the server changed is stored even when the page closed before the answer.
    whenDone(
        finishOnServer(db_, session_.askerFor(userId_), asset, day), this,
        [this, done](const std::optional<Asset> &changed) {
            // Cleared before `done`, so that the callback can start another toggle.
            busy.set(false);
            done(changed);
        },
        [this, done](const TaskFailure &) {
            // An exception, such as a failed database write, ends here: the page gets the same
            // empty result as for a refusal, and `busy` does not stay set.
            busy.set(false);
            done(std::nullopt);
        });
}
