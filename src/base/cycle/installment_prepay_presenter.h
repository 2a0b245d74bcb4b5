#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/currency_values.h"
#include "base/records/installment.h"
#include "base/utils/json.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class UserSession;

// The pre-payment of a running installment plan without its pages: the whole remainder paid
// from another account at once. It holds the form (repayment account, amount, interest or
// charges, date, remark, images), checks it on "Next step", keeps the two currency conversions
// (the repayment's, from the repayment account's currency into the card's; the closing expense's,
// from the card's currency into the base currency), builds the request and the two preview bills,
// and sends the request.
//
// A conversion holds for the amounts it was made with: choosing another repayment account, or
// changing the amount or the interest, drops both, so the dialog asks again and the request's
// "money" and "fee" always agree with its conversions and with the preview.
class InstallmentPrePayPresenter : public QObject
{
public:
    // What "Next step" found, in the order it checks.
    enum class Check {
        NoFromAsset, // toast "Please select which asset to pay"
        NoAmount, // toast "Please enter an amount": an amount above 0 is required
        WrongFee, // toast "Please input correct interest/charges": negative or not an amount
        NeedTransferConversion, // open the conversion dialog
        NeedSpendConversion, // open the conversion dialog
        ImagesUploading, // toast "Image is still uploading"
        Ready, // build the preview
    };

    // `userId` "" when nobody is signed in; `bookId` the current book; `baseCurrency` the user's.
    InstallmentPrePayPresenter(Installment plan, QString userId, qint64 bookId,
        QString baseCurrency, Database *db = nullptr, QObject *parent = nullptr);

    const Installment &plan() const { return plan_; }
    // The user the page was opened for: the preview bills are his, and so is the request.
    const QString &userId() const { return userId_; }
    // The card of the plan, read by `loadPlanAsset`; none until then or when it is not stored.
    StateHolder<std::optional<Asset>> planAsset;
    StateHolder<std::optional<Asset>> fromAsset;
    // The repayment date and time, seconds.
    StateHolder<qint64> time;

    void loadPlanAsset();
    // Another account than the chosen one drops both conversions.
    void setFromAsset(const Asset &asset);
    // The texts of the two fields; a change of the value they read as drops both conversions.
    void setAmountText(const QString &text);
    void setFeeText(const QString &text);
    const QString &remark() const { return remark_; }
    void setRemark(const QString &text) { remark_ = text; }
    void setImages(QStringList keys, bool prepared);

    double amount() const { return amount_; }
    double fee() const { return fee_; }
    const std::optional<CurrencyValues> &transferConversion() const { return transfer_; }
    const std::optional<CurrencyValues> &spendConversion() const { return spend_; }

    Check check() const;
    // The values the conversion dialog starts from: the repayment's conversion when there is
    // one, else the repayment account's currency to the card's with amount + interest (neither
    // editable there).
    CurrencyValues conversionDialogValues() const;
    // The dialog's confirmed values become the repayment's conversion; when the card is not in
    // the base currency the closing expense's follows: the remaining principal in the card's
    // currency, its base amount at the confirmed rate of the card's currency to the base
    // currency: the base amount of what reached the card (the source amount less the fee) over
    // the target amount.
    void convertCurrency(const CurrencyValues &values);

    // The request ("installment"/"prepay" "v"): "dataid", "bookid", "time", "fee", "money",
    // "fromid", then "remark", "images", "spendCurrency", "transferCurrency" when present.
    Json requestValues() const;
    // The expense that closes the plan and the repayment, for display only. The repayment's
    // money is the amount and its fee the interest, so the paying account gives amount +
    // interest with or without a conversion (whose source amount is that sum).
    QList<Bill> previewBills() const;

    // Sends `request`. On success, in this order: the returned plan stored, the returned bills
    // stored, "asset.refresh_force" and "bill.main_refresh_local" (only with bills),
    // "install_refresh_loc", "install_refresh_details" with the plan. An answer without the plan
    // stores no plan and drops the list's refresh stamp so that the list fetches it. False when
    // the server refused.
    // The request is `userId`'s: when he is not the one `session` has signed in, nothing is sent
    // and false comes back; when he signs out or another user signs in before the answer, the
    // answer is dropped (false, nothing stored).
    static QCoro::Task<bool> save(UserSession &session, Database *db, QString userId, Json request);

    // An amount field's text in the locale's separators (`MoneyInput`): "  12.5 " reads 12.5,
    // "10,50" 10.5 where the decimal separator is a comma; empty or unreadable text reads 0.
    static double readNumber(const QString &text);

private:
    void dropConversions();

    Installment plan_;
    QString userId_;
    qint64 bookId_;
    QString baseCurrency_;
    Database *db_;
    double amount_ = 0;
    double fee_ = 0;
    // The interest field holds text that is not an amount ("10,50" where the decimal separator
    // is a point): refused rather than sent as no interest.
    bool feeUnreadable_ = false;
    QString remark_;
    QStringList images_;
    bool imagesPrepared_ = true;
    std::optional<CurrencyValues> transfer_;
    std::optional<CurrencyValues> spend_;
};
