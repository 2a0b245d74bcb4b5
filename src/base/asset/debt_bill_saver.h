#pragma once

#include "base/records/bill.h"

#include <QList>
#include <QString>

#include <functional>

class Asset;
class AssetCache;
class Book;
class Database;

// The part the debt and loan pages share of saving a movement (more borrowing or lending, a
// repayment, a receipt, interest): the bills and the accounts they change are written in one
// transaction; once committed, the movement counts as saved whatever the push does: the accounts
// and the bills are announced, the view hears success and the push starts (a push that is
// refused or fails leaves the bills waiting for the next one). So a page never stays open over a
// stored movement, a second press of Save cannot record it twice, and the bill lists show it
// also when no push gets through (offline).
class DebtBillSaver
{
public:
    // Starts a push without waiting for it.
    using PushStarter = std::function<void()>;
    // The bills a movement stored, as stored: new ones and edited ones.
    struct Written
    {
        QList<Bill> added;
        QList<Bill> edited;
    };
    // Writes the movement (bills and accounts) with the accounts of `cache`, naming the bills it
    // stored in `written`; gives the id of the debt or loan account, or -1 when it refuses
    // (nothing is kept then).
    using Write = std::function<qint64(AssetCache &cache, Written &written)>;

    // `db` null: the application's database. `startPush` empty: the application's synchroniser.
    DebtBillSaver(Database *db, PushStarter startPush);

    // Runs `write` in one transaction and stores the accounts of its cache. On success, after
    // the commit: "asset.refresh_local", then "asset.detail_change_single" with the debt or loan
    // account and then with each other stored account (the money accounts); "bill.add" for each
    // new bill and "bill.edit" for each edited one, in the order written; then
    // `onFinished(true)` and the push. When `write` refuses (the debt or loan account is no
    // longer stored): the toast "This debt or loan no longer exists" and `onFinished(false)`;
    // on a database error: the toast "Operation failed, please try again later.", a report of
    // the error and `onFinished(false)`; nothing is stored or announced in either case.
    // `onFinished` runs last: it may end the page and its presenter.
    void save(const Write &write, const std::function<void(bool)> &onFinished);

    // The book of a debt bill: its id, and its name unless it is the default book (-1).
    static void setBook(Bill &bill, const Book &book);

    // Sets the currency record of a debt bill (a principal or its interest) of `money`: the money
    // moves in the currency of the account it goes through (`moneyAccount`, else the debt or loan
    // itself), so in another currency than the base it carries its conversion at the day's price
    // (`CurrencyConvertor::dayRecord`) and the totals count its value in the base currency, not
    // its face value. Otherwise (or without a stored price) any record is removed. The accounts'
    // balances do not read it: both sides move by `money`.
    static void setMoneyCurrency(Bill &bill, const Asset &debtAccount, const Asset *moneyAccount,
        double money, Database *db);

private:
    Database *db_;
    PushStarter startPush_;
};
