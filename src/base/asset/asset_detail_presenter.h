#pragma once

#include "base/asset/asset_detail_list.h"
#include "base/presenter/page_loader.h"
#include "base/records/asset.h"
#include "base/utils/asked_by.h"
#include "base/utils/next_turn.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BackgroundReader;
class Database;

// The figures of the header card of an account's detail page, as texts ready to show.
struct AssetDetailHeader
{
    enum class Label : quint8 { Balance, NoDebt, Surplus, CurrentDebt };

    Label label = Label::Balance;
    QString labelText;
    double money = 0; // the balance less the installment debt
    QString moneyText; // signed, with the account's currency sign
    QString installmentText; // the installment debt with the sign; empty when there is none

    // Credit cards only.
    bool isCredit = false;
    bool limitShared = false; // the card takes part in a shared limit (the title and the tap)
    QString limitTitle;
    std::optional<QString> limitText; // none: "Not set"
    std::optional<QString> statementText; // two digits; none: "Not set"
    std::optional<QString> payDateText; // the locale's month and day; none: "Not set"
    bool payDateSet = false; // the card has a repayment-day setting (shown bold)
};

// The shortcut buttons under the header, in their order.
enum class AssetDetailShortcut : quint8 { Trend, Statistics, Edit };

// The detail page of one account: its header figures and every bill that moves money on it,
// grouped by statement cycle (credit cards), in one group (debts and loans) or by month (the
// other kinds), each group with its in- and outflow. Reads the local database only, off the
// window's thread (BackgroundReader): the groups and their figures from a few columns of each
// bill, the bills of the open groups only (a debt's every bill), so that an account with
// hundreds of thousands of bills opens as fast as a small one. Of an open group only its newest
// bills are read at first (a few screens of rows), the next ones as the rows shown come near
// their end (`showingRowsUntil`). The first load reads the newest groups first
// (`kFirstGroups`) and the older ones right after.
//
// Reloads are coalesced: any number of `requestRefresh` calls before the event loop turns (the
// events of a sync end, a bill saved) run one load. Every read is a reload of the presenter's
// `PageLoader` on the reader: a newer read overtakes an older one, which is then never shown; a
// read that a group's opening overtook is done again by it.
class AssetDetailPresenter : public QObject
{
public:
    // `userId`: the signed-in user, "" while signed out.
    AssetDetailPresenter(Database *db, QString userId, Asset asset, QObject *parent = nullptr);
    ~AssetDetailPresenter() override;

    // The bills read first of an open group, and the number read each time after.
    static constexpr int kFirstBills = 60;
    static constexpr int kNextBills = 240;
    // How many rows past those shown the bills held should reach.
    static constexpr int kRowsAhead = 30;
    // The groups of the first load read first, with the bills of the open ones: more than a
    // screen holds (a group opens with `kFirstBills` rows, a collapsed one is a row). The older
    // groups follow in a read of their own, so a long account's first screen waits for the sums
    // of its newest groups only.
    static constexpr int kFirstGroups = 24;

    // Who the page reads for: an answer that comes when `asker` no longer is the one signed in
    // is dropped, not shown (the first read's and every later one's). Without it, every answer
    // is shown.
    void setAskedBy(AskedBy asker) { asker_.emplace(std::move(asker)); }

    // Changes after every regroup (a load or a toggled group) and every new copy of the account.
    StateHolder<qint64> revision { 0 };

    const Asset &asset() const { return asset_; }
    qint64 getAssetId() const { return asset_.assetId; }
    const AssetDetailList &billList() const { return list_; }
    bool isCredit() const { return asset_.type == Asset::kTypeCredit; }

    AssetDetailHeader header() const;
    // The cards that share the card's credit limit, from the database (none once the page's user
    // has signed out or another has signed in): the main card first,
    // each with the group's used amount in the main card's currency
    // (`AssetDao::loadSharedLimitAsset`); empty for none.
    QList<Asset> sharedLimitCards() const;
    // "Trend" only while the per-user switch "assetrecord" is on, then "Statistics" and "Edit".
    static QList<AssetDetailShortcut> shortcuts();

    // Schedules one load of the groups on the next turn of the event loop.
    void requestRefresh();
    // Asks for the load of the groups and of the bills of the open ones now (read on the
    // loader's next turn); `revision` changes when it is shown.
    void doRefresh();
    // Takes a newer copy of the account from an event's payload: only a copy of this account,
    // which inherits the installment list of the old copy; then schedules a load. Whether it
    // was taken.
    bool onChangeAsset(const std::optional<Asset> &asset);
    // Marks a credit card of a stored shared-limit group as the account list does (its main
    // card, the group's used amount): a record read by its id names its main card by id only.
    // The page's opener marks the record it reads; an edit's copy is marked on arrival.
    static void markSharedLimit(Asset &asset, Database *db, const QString &userId);
    // Collapses an open group, or opens a collapsed one and reads its bills.
    void toggleGroup(const AbsBillGroup &group);
    // The rows of the list up to `row` are shown: reads the next bills of the open groups that
    // hold their newest bills only and end within `kRowsAhead` rows after it.
    void showingRowsUntil(qsizetype row);

    // Whether a read is under way (its answer not shown yet).
    bool loading() const { return reading_; }
    // Whether groups have been shown: the first screen's at least (the newest groups, the open
    // ones with their bills), while the older ones may still be read.
    bool shownGroups() const { return shownGroups_; }
    // The number of loads of the groups started, for tests of coalescing.
    int loadCount() const { return loads_; }

private:
    struct Read;
    void bump() { revision.set(revision.get() + 1); }
    // Whether what was read for the page's user may be taken or shown: the user signed in when
    // the page opened still is (always, without an asker). Logs `what` as dropped otherwise.
    bool forPageUser(const char *what) const { return !asker_ || asker_->mayStore(what); }
    // A list of the account's kind: its grouping rule and the list of a group's bills.
    std::unique_ptr<AbsRangeBillList> makeList() const;
    // The stored group of cards sharing a limit with `asset`, its used amount summed in the
    // main card's currency at the stored prices, as the account list sums it.
    static std::optional<QList<Asset>> sharedLimitGroup(
        const Asset &asset, Database *db, const QString &userId);
    // Reads what is wanted: the groups when a load is due, and the bills of the open groups
    // that are not held.
    void startRead();
    // The read of what is wanted now, on the reader.
    QCoro::Task<std::optional<Read>> readWanted();
    void show(Read read);

    Database *db_;
    QString userId_;
    std::optional<AskedBy> asker_;
    Asset asset_;
    AssetDetailList list_;
    std::unique_ptr<BackgroundReader> reader_;
    NextTurn refreshLater_ { this, [this] { doRefresh(); } };
    bool groupsWanted_ = false; // a load of the groups is due until one is shown
    bool restWanted_ = false; // the newest groups are shown, the older ones are due
    bool shownGroups_ = false;
    bool reading_ = false;
    int loads_ = 0;
    PageLoader loader_ { QStringLiteral("AssetDetailPresenter") };
};
