#pragma once

#include "base/asset/debt_bill_saver.h"
#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/utils/state_holder.h"

#include <QString>
#include <QStringList>

#include <optional>

class Bill;
class Database;

// The contract of the page that records more borrowing on a debt (type 6) or more lending on a
// loan (type 7), and edits such a bill.
class AppendDebtPresenter
{
public:
    virtual ~AppendDebtPresenter() = default;
    virtual void saveAppendBill(const Book &book, const Asset &debtAccount,
        const std::optional<Asset> &moneyAccount, double amount, int billType,
        const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images)
        = 0;
    virtual void saveEditBill(const Book &book, const Bill &bill, const Asset &debtAccount,
        const std::optional<Asset> &moneyAccount, double amount, const QString &remark,
        qint64 timeInSec, const std::optional<QStringList> &images)
        = 0;
};

// The amount typed on the page, checked: the value, or the message to toast (the amount input
// then takes the focus).
struct DebtAmountInput
{
    std::optional<double> value;
    QString error;
};

// What the page shows when it opens on a bill to edit.
struct AppendDebtEditStart
{
    // The book the bill is in (not the current book): a save keeps it there unless the user
    // chooses another.
    Book book;
    // The debt or loan account and the money account the bill links; none when no longer
    // stored (or, for the money account, never linked).
    std::optional<Asset> debtAccount;
    std::optional<Asset> moneyAccount;
    // The bill's money for the amount input (see amountText).
    QString amountText;
};

// Records the movement on the device: the bill (status 2) and the changed balances are stored
// in one transaction, by the debt rules of AssetDataHelper; then the movement counts as saved
// (see DebtBillSaver: events, success, push). Accounts are applied by id to their stored rows,
// so the page's copies (loaded when it opened) never overwrite a newer balance.
class AppendDebtPresenterImpl : public AppendDebtPresenter
{
public:
    // `userId`: the signed-in user, owner of new bills. `db` null: the application's database;
    // `startPush` empty: the application's synchroniser.
    AppendDebtPresenterImpl(
        QString userId, Database *db = nullptr, DebtBillSaver::PushStarter startPush = {});

    // How the last save ended, which the page watches: none while none has ended (each save
    // starts from none), true when the movement is stored (the page closes), false when
    // nothing was stored (the page stays open with its button enabled again). Set last: a
    // watcher may end the page and this presenter.
    StateHolder<std::optional<bool>> finished;

    // The amount text of the page: trimmed; more than 12 characters gives "Amount cannot exceed
    // 12 digits"; then read as a typed amount (`MoneyInput`): empty, no plain decimal number or
    // below 0 gives "Please enter an amount", beyond the largest amount "Entered amount is too
    // large". 0 is accepted.
    static DebtAmountInput readAmount(const QString &text);
    // An amount as the amount input holds it: the locale's decimal separator, never a grouping
    // separator (the input reads grouping separators as nothing, so "1.000,5" would come back
    // as another number), no decimals for a whole value, else two.
    static QString amountText(double money);
    // The start of an edit of `bill` (type 6 or 7): its own book (the stored one of the user,
    // else `currentBook` when it is that book, else one made of the bill's book id and name),
    // its two accounts as stored, and its amount text. `db` null: the application's database.
    static AppendDebtEditStart editStart(
        const Bill &bill, const QString &userId, const Book &currentBook, Database *db = nullptr);

    // A new bill of `billType` (6 on a debt, 7 on a loan) with the amount, on the debt or loan
    // account and the money account (none: -1).
    void saveAppendBill(const Book &book, const Asset &debtAccount,
        const std::optional<Asset> &moneyAccount, double amount, int billType,
        const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images) override;
    // The edited bill with the new amount and money account: the debt or loan account and the
    // money accounts move by what the edit changed. Its type stays.
    void saveEditBill(const Book &book, const Bill &bill, const Asset &debtAccount,
        const std::optional<Asset> &moneyAccount, double amount, const QString &remark,
        qint64 timeInSec, const std::optional<QStringList> &images) override;

private:
    // The common step of both saves, inside the saver's transaction; gives the debt account's id,
    // -1 when it is no longer stored.
    qint64 processBill(AssetCache &cache, Bill &bill, const Book &book, qint64 debtAccountId,
        qint64 moneyAccountId, double amount, qint64 oldMoneyAccountId, double oldAmount,
        const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images);

    QString userId_;
    Database *db_;
    DebtBillSaver saver_;
};
