#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/asset.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

class Database;
class UserSession;

// The summary card of the open debts or loans, over those counted in the totals.
struct DebtLoanSummary
{
    double left = 0; // what remains, as a size
    double total = 0; // the principal, as a size
    int count = 0; // every listed debt or loan, counted or not
    double share = 0; // (total - left) / total held in [0, 1]; 0 without principal
};

// The summary of `assets`, the debts (sub-type 51) or loans (52) of one status listed together.
DebtLoanSummary debtLoanSummary(const QList<Asset> &assets, int stype, int status);

// The debts (sub-type 51) or loans (52) of one status (0 open, 1 finished): the stored list at
// once, then the server's ("asset"/"listloan") when the user asked, the stored list is empty or
// the last refresh of this kind and status is more than two hours old. A server answer replaces
// only the stored accounts of this kind and status. Every list shown is kept in `list`, holding
// only accounts of the page's status in their stored order.
//
// The server is asked through a `PageLoader`; a load that reads only the stored list (an event
// within the two hours) leaves a server load under way alone, so its answer is still stored and
// shown and the busy state ends. A newer server load supersedes an older one.
class DebtLoanHomePresenter : public QObject
{
public:
    static constexpr qint64 kRefreshSpanMs = 7'200'000;

    // `db` null: the application's database.
    DebtLoanHomePresenter(int stype, int status, QString userId, UserSession &session,
        Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<QList<Asset>> list;
    // Loading while the server's list is being asked for; Failed after a refusal.
    StateHolder<LoadState> &loadState() { return loader_.state; }
    bool isRefreshing() const { return loader_.isLoading(); }

    int stype() const { return stype_; }
    int status() const { return status_; }
    bool isDebt() const { return stype_ == Asset::kSubTypeDebt; }
    // The settings key of the last refresh: "last_refresh_debtloan_home_<stype>_<status>".
    QString refreshKey() const;

    void loadList(bool byUser);
    DebtLoanSummary summary() const;

private:
    void showList(QList<Asset> assets);
    void storeAndShow(const QList<Asset> &assets);

    int stype_;
    int status_;
    QString userId_;
    UserSession &session_;
    Database *db_;
    PageLoader loader_ { QStringLiteral("DebtLoanHomePresenter") };
};
