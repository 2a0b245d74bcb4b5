#pragma once

#include "base/asset/debt_bill_saver.h"
#include "base/utils/state_holder.h"

#include <QString>
#include <QStringList>

#include <optional>

class Asset;
class AssetCache;
class Bill;
class Book;
class Database;

// The contract of the page that records a repayment of a debt (type 9) or a receipt on a loan
// (type 4), with interest paid (type 10) or received (type 11).
class PayDebtPresenter
{
public:
    virtual ~PayDebtPresenter() = default;
    virtual void savePayBill(const Book &book, const Asset &debtAccount,
        const std::optional<Asset> &moneyAccount, double principal, double interest, int billType,
        const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images)
        = 0;
};

// The principal and interest typed on the page, checked.
struct DebtPayInput
{
    double principal = 0;
    double interest = 0;
    // Set when neither is above 0 or either is no amount: "Please enter an amount"; when
    // either is larger than an amount can be: "Entered amount is too large". The principal
    // input then takes the focus.
    QString error;
};

// Records a repayment or receipt on the device: the principal bill (when the principal is above
// 0), the interest bill (when the interest is above 0) and the changed balances, in one
// transaction, by the debt rules of AssetDataHelper; then the movement counts as saved (see
// DebtBillSaver). The interest changes the money account only.
class PayDebtPresenterImpl : public PayDebtPresenter
{
public:
    // `userId`: the signed-in user, owner of new bills. `db` null: the application's database;
    // `startPush` empty: the application's synchroniser.
    PayDebtPresenterImpl(
        QString userId, Database *db = nullptr, DebtBillSaver::PushStarter startPush = {});

    // How the last save ended, which the page watches: none while none has ended (each save
    // starts from none), true when the movement is stored (the page closes), false when
    // nothing was stored. Set last: a watcher may end the page and this presenter.
    StateHolder<std::optional<bool>> finished;

    // The two amount texts of the page read as typed amounts (`MoneyInput`; empty: 0), as their
    // sizes (a negative input counts as positive).
    static DebtPayInput readAmounts(const QString &principalText, const QString &interestText);

    // `billType`: 9 on a debt, 4 on a loan. The principal bill moves the debt or loan account
    // and its repaid or received total by the principal; the money account (none: -1) loses
    // (9) or gains (4) principal + interest; the interest bill is dated one second after the
    // principal and carries the images only when there is no principal bill.
    void savePayBill(const Book &book, const Asset &debtAccount,
        const std::optional<Asset> &moneyAccount, double principal, double interest, int billType,
        const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images) override;

private:
    Bill buildLiXiBill(const Book &book, const Asset &debtAccount, const Asset *moneyAccount,
        double interest, const QString &remark, qint64 timeInSec,
        const std::optional<QStringList> &images) const;

    QString userId_;
    Database *db_;
    DebtBillSaver saver_;
};
