#pragma once

#include "base/network/api/api_result.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/currency_values.h"
#include "base/records/tag.h"
#include "base/utils/json.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class Database;
class UserSession;

// The refund page without its view: a refund recorded against an expense or reimbursable
// expense (the source bill), or a refund edited. The server records it ("bill" / "refund2");
// only its answer is stored: the bills it returns, and the balances in one transaction (the
// chosen account gains the refund in its own currency, an edited refund's old account loses
// the old one), then "bill.add" or "bill.edit" with the reply's second bill (when it has two),
// and "bill.main_refresh_local". A refused or failed save stores nothing.
//
// Currency values confirmed in the dialog follow later changes: a new amount rescales them,
// another account clears them, so a save never sends values of an earlier entry.
class RefundSubmitPresenter : public QObject
{
public:
    static QString noAmountText();
    static QString wrongTypeText() { return QStringLiteral("wrong refund bill type"); }
    // The user's latest stored bill a refund may be recorded against (an expense or a
    // reimbursable expense, not deleted); none when there is none. `db` null: the
    // application's database.
    static std::optional<Bill> latestRefundable(const QString &userId, Database *db = nullptr);

    // `source`: the bill refunded (none for an edit opened without it); `refund`: the refund
    // edited (none: a new refund). `userId` empty: nobody signed in. `db` null: the
    // application's database.
    RefundSubmitPresenter(std::optional<Bill> source, std::optional<Bill> refund, QString userId,
        UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<std::optional<Bill>> sourceBill;
    StateHolder<std::optional<Asset>> asset; // the account that receives the money
    StateHolder<QDateTime> time;
    StateHolder<std::optional<CurrencyValues>> currency;
    StateHolder<QList<Tag>> tags;
    StateHolder<bool> busy { false };

    bool isEdit() const { return refund_.has_value(); }
    const std::optional<Bill> &refund() const { return refund_; }
    // The amount the edited refund starts from ("30.00"); empty for a new refund.
    QString initialAmountText() const;
    QString initialRemark() const { return refund_ ? refund_->remark : QString(); }
    QStringList initialImages() const;

    // The delayed loads of the opening: the source bill's (or the refund's) account becomes the
    // chosen one, and an edit's source bill is read by its "refundsid". An account this device
    // does not hold yet (its accounts never listed here) is looked for in the user's accounts
    // listed by the service, stored as the account picker stores them, and chosen once found,
    // unless the user chose one meanwhile or is no longer signed in.
    void loadDelayed();

    // The source bill's money less what was refunded already; 0 when nothing is left or the
    // source is missing.
    double refundableMoney() const;
    // The typed amount (`MoneyInput`); an empty field refunds what is still refundable, a text
    // that is no amount or beyond the largest amount gives 0.
    double refundAmount(const QString &amountText) const;

    // A new account (none: no account): currency values confirmed before are dropped.
    void setAsset(const std::optional<Asset> &account);
    // The amount field changed: confirmed currency values are rescaled to it.
    void onAmountChanged(const QString &amountText);

    enum class Check { Refused, NeedCurrency, Ready };
    // The checks of a save in order: the source bill ("Original bill not found..."), an amount
    // not beyond the largest amount ("Entered amount is too large"), an amount above 0
    // ("请输入退款金额"; also for a text that is no amount), then the currency check. A refusal
    // shows its toast.
    Check check(const QString &amountText) const;
    // The values the currency dialog opens with.
    CurrencyValues currencyDialogValues(const QString &amountText) const;
    // The dialog confirmed: the values are kept; gives the amount text to show (their source
    // value).
    QString onCurrencyConfirmed(const CurrencyValues &values);

    // The request object of the save.
    Json buildRequest(
        double amount, const QString &remark, const std::optional<QStringList> &imageKeys) const;
    // Sends the save; busy while it runs. The task ends once the answer is stored (true) or the
    // save failed (false; nothing stored, the request layer told the user). The answer is
    // stored even when the presenter is gone by then (the page closed before it), for the user
    // who asked only.
    QCoro::Task<bool> save(double amount, Json request);

    // What storing a save's answer needs of the page, taken when the save is sent: the amount,
    // the account that receives it, the confirmed conversion and the refund edited.
    struct Stored
    {
        double amount = 0;
        std::optional<qint64> accountId;
        std::optional<CurrencyExtra> conversion;
        std::optional<Bill> edited;
    };
    // Stores the answer's bills and moves the balances in one transaction, then the events.
    static void storeResult(Database *db, const QList<Bill> &bills, const Stored &what);

private:
    void fetchAccount(qint64 assetId);

    std::optional<Bill> refund_;
    QString userId_;
    UserSession &session_;
    Database *db_;
    bool accountChosen_ = false; // by the user, through `setAsset`
};
