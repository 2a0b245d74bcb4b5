#pragma once

#include "base/records/asset.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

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
// grouped by statement cycle (credit cards) or by month (the other kinds), each group with its
// in- and outflow. Reads the local database only.
//
// Reloads are coalesced: any number of `requestRefresh` calls before the event loop turns (the
// events of a sync end, a bill saved) run one load. The bills are read and regrouped in one go,
// so a load is never overtaken by an older one.
class AssetDetailPresenter : public QObject
{
public:
    // `userId`: the signed-in user, "" while signed out.
    AssetDetailPresenter(Database *db, QString userId, Asset asset, QObject *parent = nullptr);
    ~AssetDetailPresenter() override;

    // Changes after every regroup (a load or a toggled group) and every new copy of the account.
    StateHolder<qint64> revision { 0 };

    const Asset &asset() const { return asset_; }
    qint64 getAssetId() const { return asset_.assetId; }
    const AbsRangeBillList &billList() const { return *billList_; }
    bool isCredit() const { return asset_.type == Asset::kTypeCredit; }

    AssetDetailHeader header() const;
    // The cards that share the card's credit limit, from the database: the main card first,
    // each with the group's used amount (`AssetDao::loadSharedLimitAsset`); empty for none.
    QList<Asset> sharedLimitCards() const;
    // "Trend" only while the per-user switch "assetrecord" is on, then "Statistics" and "Edit".
    static QList<AssetDetailShortcut> shortcuts();

    // Schedules one load of the bills on the next turn of the event loop.
    void requestRefresh();
    // Loads the bills at once and regroups them.
    void doRefresh();
    // Takes a newer copy of the account from an event's payload: only a copy of this account,
    // which inherits the installment list of the old copy; then schedules a load. Whether it
    // was taken.
    bool onChangeAsset(const std::optional<Asset> &asset);
    void toggleGroup(const AbsBillGroup &group);

    // The number of loads run, for tests of coalescing.
    int loadCount() const { return loads_; }

private:
    void bump() { revision.set(revision.get() + 1); }

    Database *db_;
    QString userId_;
    Asset asset_;
    std::unique_ptr<AbsRangeBillList> billList_;
    bool refreshQueued_ = false;
    int loads_ = 0;
};
