/*
 * Carries out the changes a plan's detail page can ask for: saving the two debt settings and
 * deleting the plan. Both follow one path: check that the asking user is signed in, send the
 * request, check again once the answer is there, write the local row, then send the refresh event.
 * The steps that talk to the server are static and work on values, so they can finish after the
 * presenter is gone; saveSettings brings the result back to the page if it still lives.
 */
#include "base/cycle/installment_detail_presenter.h"

#include "base/book/user_session.h"
#include "base/cycle/installment_card.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/network/api/installment_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QPointer>

namespace {

// The two-argument form of arg fills both places in one pass, so a "%1" inside the exception text
// stays as it is.
void reportPlanStoreError(const char *what, const std::exception &e)
{
    HandledErrors::report(QStringLiteral("installment %1: storing failed: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(e.what())));
    toastError(S::current().common_error_failed());
}

} // namespace

// The id is read through the member userId_, because the parameter has already been moved into the
// base class. An inCount other than 1 starts inDebt as false.
InstallmentDetailPresenter::InstallmentDetailPresenter(Installment plan,
    std::function<QString()> userId, UserSession &session, Database *db, QObject *parent)
    : CycleBillsPresenter({ .title = installmentBillsTitle,
                              .collapseKey = QStringLiteral("installment_bills"),
                              .what = QStringLiteral("installment") },
        std::move(userId), db, parent)
    , plan(plan)
    , inDebt(plan.inCount == 1)
    , interestInDebt(plan.isFeeInCount())
    , session_(session)
    , openedBy_(userId_ ? userId_() : QString())
{ }

void InstallmentDetailPresenter::takePlan(const Installment &newer)
{
    // Set before the reload, since loadBills takes the pack id from the plan held here.
    plan.set(newer);
    loadBills();
}

InstallmentDetailPresenter::PrePayGate InstallmentDetailPresenter::prePayGate(
    const Installment &plan)
{
    // Status 1 gives Open and -1 gives Finished; any other value, such as 0, gives NotRunning.
    if (plan.status == 1)
        return PrePayGate::Open;
    return plan.status == -1 ? PrePayGate::Finished : PrePayGate::NotRunning;
}

QCoro::Task<std::optional<Installment>> InstallmentDetailPresenter::sendSettings(
    UserSession &session, Database *db, QString userId, Installment plan, bool inDebt,
    bool interestInDebt)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("installment settings"))
        co_return std::nullopt;
    QCoro::Task<ApiResult<InstallmentSubmitBean>> request = sentFor(RequestUser::of(userId), [&] {
        return InstallmentAPI::config(userId, plan.dataId.value_or(-1), inDebt, interestInDebt);
    });
    const ApiResult<InstallmentSubmitBean> result = co_await std::move(request);
    if (!result.isSuccess() || !asker.mayStore("installment settings"))
        co_return std::nullopt;
    // This copy is the result when no row is stored or the write below throws, so it must carry
    // the accepted values by then.
    plan.inCount = inDebt ? 1 : 0;
    if (plan.data)
        plan.data->setIsFeeInCount(interestInDebt);
    try {
        // Only the two settings are written, over the plan as stored now: a list answer that
        // landed while the request ran keeps its count, remaining money and status.
        if (std::optional<Installment> stored = InstallmentDao(db).updateDebtSettings(
                plan.dataId.value_or(-1), inDebt, interestInDebt))
            plan = std::move(*stored);
    } catch (const std::exception &e) {
        // The server has already accepted the settings, so a failed local write is reported but
        // the refresh and the result still follow.
        reportPlanStoreError("settings", e);
    }
    EventBus::eventBus().sendEvent(kEventInstallRefreshLoc);
    co_return plan;
}

QCoro::Task<bool> InstallmentDetailPresenter::saveSettings()
{
    // Taken before the wait: afterwards the presenter may be deleted, so the code below goes
    // through self and touches no member directly.
    QPointer<InstallmentDetailPresenter> self(this);
    const std::optional<Installment> stored
        = co_await sendSettings(session_, db_, openedBy_, plan.get(), inDebt, interestInDebt);
    if (stored && self)
        self->plan.set(*stored);
    co_return stored.has_value();
}

QCoro::Task<bool> InstallmentDetailPresenter::deletePlan(
    UserSession &session, Database *db, QString userId, Installment plan)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("installment deletion"))
        co_return false;
    QCoro::Task<ApiResult<void>> request = sentFor(RequestUser::of(userId),
        [&] { return InstallmentAPI::deleteInstallment(userId, plan.dataId.value_or(-1)); });
    const ApiResult<void> result = co_await std::move(request);
    if (!result.isSuccess() || !asker.mayStore("installment deletion"))
        co_return false;
    try {
        InstallmentDao(db).deleteById(plan.dataId.value_or(-1));
    } catch (const std::exception &e) {
        // Still ends in true: the plan is gone on the server even if its row could not be removed
        // here.
        reportPlanStoreError("deletion", e);
    }
    EventBus::eventBus().sendEvent(kEventInstallRefreshLoc);
    co_return true;
}
