/*
 * Turns a filled-in debt or loan form into a server request and copies the accepted result into
 * the local database. buildRequest only checks and assembles; it sends nothing and touches no
 * presenter state. submit lets one request run at a time through busy_ and hands the work to
 * submitOnServer, a static coroutine that needs nothing from the presenter. That coroutine asks
 * the server first, writes the answer in one transaction and sends events after the commit. The
 * outcome comes back through submitted.
 */
#include "base/asset/submit_loan_presenter.h"

#include "base/asset/append_debt_presenter.h"
#include "base/asset/asset_data_helper.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/asset_api.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/json_utils.h"
#include "base/records/submit_asset_wrapper.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <cmath>

namespace {

// 5 March 2024 gives "2024-03-05"; an invalid date gives a null string, which is how a form
// without a pay date leaves enddate blank.
QString loanDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

SubmitLoanPresenterImpl::SubmitLoanPresenterImpl(
    QString userId, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
{ }

// Returns at the first failed check with error set and asset still empty; asset is filled only at
// the very end. The name is checked in both modes, the amount and the images only when creating.
SubmitLoanRequest SubmitLoanPresenterImpl::buildRequest(const SubmitLoanForm &form)
{
    SubmitLoanRequest request;
    const QString name = form.name.trimmed();
    // The length is taken after trimming and counts UTF-16 units: 30 pass, 31 fail, and a
    // character outside the basic plane, such as most emoji, counts as two.
    if (name.isEmpty() || name.size() > kNameMaxLength) {
        request.error = name.isEmpty() ? S::current().alert_no_name()
                                       : S::current().alert_name_to_large_x_prefix()
                + QString::number(kNameMaxLength) + S::current().alert_name_to_large_x_suffix();
        request.focus = SubmitLoanRequest::Focus::Name;
        return request;
    }

    Asset asset;
    LoanInfo loan;
    request.extra["bookid"] = form.bookId;
    if (form.editAsset) {
        // Starting from a full copy keeps the balance, type and principal of the record. The
        // form's amount, remark, money account and images are not read in this branch.
        asset = *form.editAsset;
        asset.name = name;
        // Every debt or loan carries its loan data; one without keeps an empty one.
        loan = asset.loanInfo.value_or(LoanInfo());
    } else {
        asset = Asset(form.userId);
        asset.name = name;
        asset.type = Asset::kTypeDebtLoan;
        asset.stype = form.assetSType;
        const DebtAmountInput amount = AppendDebtPresenterImpl::readAmount(form.amount);
        if (!amount.value) {
            request.error = amount.error;
            request.focus = SubmitLoanRequest::Focus::Amount;
            return request;
        }
        if (!form.imagesPrepared) {
            request.error = S::current().bill_image_is_uploading();
            return request;
        }
        // A debt's balance is negative; 0 stays +0 (never sent as -0.0).
        const double value = std::abs(*amount.value);
        const double signed_
            = form.assetSType == Asset::kSubTypeDebt && value != 0 ? -value : value;
        // Balance and principal start out equal: 250 entered gives -250 in both for a debt and 250
        // in both for a loan.
        asset.money = signed_;
        loan.money = signed_;
        const QString remark = form.remark.trimmed();
        if (!remark.isEmpty())
            request.extra["remark"] = remark.toStdString();
        if (form.moneyAccountId)
            request.extra["accountId"] = *form.moneyAccountId;
        request.extra["images"] = jsonDump(jsonTextList(form.images)).toStdString();
    }
    // loan is a working copy in both branches, so the dates reach the record only through the
    // assignment to asset.loanInfo after them.
    loan.startdate = loanDateText(form.loanDate);
    loan.enddate = loanDateText(form.payDate);
    asset.loanInfo = loan;
    asset.incount = form.incount ? 1 : 0;
    request.asset = std::move(asset);
    return request;
}

void SubmitLoanPresenterImpl::submit(
    const Book &book, const Asset &asset, const Json &extra, const std::optional<Asset> &account)
{
    // A second press while a request is running is dropped here; otherwise it would send the same
    // record again.
    if (busy_)
        return;
    busy_ = true;
    submitted.set(std::nullopt);
    const std::optional<qint64> accountId
        = account ? std::optional<qint64>(account->assetId) : std::nullopt;
    // What the server stored is stored here too, even when the page closed before the answer.
    whenDone(
        submitOnServer(db_, session_.askerFor(userId_), book, asset, extra, accountId), this,
        [this](const std::optional<Asset> &stored) {
            // Cleared before submitted changes, so whatever reacts to the outcome already finds
            // isBusy() false and can submit again.
            busy_ = false;
            submitted.set(stored.has_value());
        },
        [this](const TaskFailure &) {
            busy_ = false;
            submitted.set(false);
        });
}

// The parameters are taken by value because the coroutine suspends at the request, and references
// to the caller's objects could dangle by the time it resumes.
QCoro::Task<std::optional<Asset>> SubmitLoanPresenterImpl::submitOnServer(Database *db,
    AskedBy asker, Book book, Asset asset, Json extra, std::optional<qint64> accountId)
{
    const ApiResult<SubmitAssetWrapper> result
        = co_await AssetAPI::submit(asker.userId(), asset, extra);
    // mayStore is asked after the wait, since the signed-in user can change while the request is
    // under way. In that case nothing is written and the caller gets none.
    if (!result.isSuccess() || !asker.mayStore("debt or loan submit"))
        co_return std::nullopt;
    const std::optional<Asset> stored = result.data ? result.data->asset : std::nullopt;
    if (!stored) {
        // A success without the stored record has nothing to keep: shown as a failure.
        toastError(S::current().common_error_failed());
        co_return std::nullopt;
    }
    std::optional<Bill> bill = result.data->bindBill;
    {
        // The block closes the transaction's scope before any event goes out, so listeners that
        // read the database find the committed rows.
        BillDao bills(db);
        Transaction tx(bills.database());
        AssetDataHelper balances(db);
        balances.storeServerAccount(*stored);
        // With bookId -1 there is no page book to name, and the bill keeps the book name it
        // arrived with.
        if (bill) {
            if (book.bookId != -1)
                bill->bookName = book.name;
            bills.insertOrReplace(*bill);
        }
        // The money account is moved on its stored row (never the page's older copy) and
        // announced like every other balance change.
        if (accountId && bill)
            balances.moveMoneyAccountOfNewDebt(*bill, *accountId);
        tx.commit();
    }
    // An answer without a first bill still sends both asset events. They carry the server's
    // record, not the one that was submitted.
    if (bill)
        BillEvents::sendAdded(*bill);
    AssetEvents::sendDetailChanged(*stored);
    AssetEvents::sendSubmitted(*stored);
    co_return stored;
}
