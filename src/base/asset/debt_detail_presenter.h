#pragma once

#include "base/records/asset.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Bill;
class Database;
class UserSession;

// One item of a debt or loan's header grid: a title and its value, as shown.
struct DebtDetailItem
{
    enum class Key : quint8 {
        Left,
        Total,
        Paid,
        Interest,
        LoanDate,
        PayDate,
        AddDate,
        Incount,
        FinishDate
    };

    Key key;
    QString title;
    QString value;
    bool bold = false; // the remaining amount
    QString hint; // the finish date's explanation (a tap shows it)
};

// The header grid of a debt (sub-type 51) or loan (52) over its bills: what is left (the size
// of the balance on the side of its kind, else 0), the principal, the repaid or received total,
// the interest paid (type 10) or received (type 11), the loan and repayment dates when set, the
// day it was added, whether it counts in the totals and, once finished, the finish day.
QList<DebtDetailItem> debtDetailItems(const Asset &asset, const QList<Bill> &bills);

// Finishes a debt or loan on a given day, or takes a finish back, through the server
// ("asset"/"finish"). On success the stored row gets the change (finished: status 1 and `ftime`
// the day's start in seconds; reopened: status 0, `ftime` kept), writing only its status and
// extra data, so what else changed in the table since the page read the account stays; then
// "asset.refresh_local" and "asset.refresh_debt_local" with its sub-type are sent. A refusal
// changes nothing.
class DebtFinishPresenter : public QObject
{
public:
    // `db` null: the application's database.
    DebtFinishPresenter(
        QString userId, UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<bool> busy { false };

    // A finished account is reopened (`day` ignored); an open one is finished on `day`.
    // `done` gets the stored account as it now is (the page's copy with the change when the row
    // is no longer stored), or none after a refusal.
    void toggle(const Asset &asset, const QDate &day,
        std::function<void(const std::optional<Asset> &)> done);
    // The change itself, to its end whatever becomes of the page ("asset"/"finish"), stored
    // only while the user who asked is still signed in: what `done` gets.
    static QCoro::Task<std::optional<Asset>> finishOnServer(
        Database *db, AskedBy asker, Asset asset, QDate day);

    // Whether the repayment or receipt page may open: not for a cleared account (balance 0),
    // which gets the toast "Debt has been cleared" instead.
    static bool canPay(const Asset &asset);

private:
    QString userId_;
    UserSession &session_;
    Database *db_;
};
