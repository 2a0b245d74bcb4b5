#pragma once

#include "base/records/grace_period.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Database;

// Whether the grace-period feature is on for the signed-in user: the per-user switch
// "graceperiod" (on when absent), read when first asked, on every sign-in and sign-out (and after
// the user's settings were read anew) and after `reloadGracePeriodSwitch`.
StateHolder<bool> &gracePeriodSwitchProvider();
void reloadGracePeriodSwitch();

// What the entry row of the card group shows: nothing without a list; else the card with the
// longest grace period today among the enabled ones and its days ("42 days"), or an empty name
// and "--" when every card is left out.
struct GracePeriodEntryText
{
    bool shown = false;
    QString name;
    QString days;
};

// The grace periods of the user's shown credit cards, recomputed from today's date on every
// load; the entry row and the list sheet read it. Saving the exclusions rewrites only the rows of
// this user's cards; switching the feature off tells the server ({"graceperiod": false}, not
// awaited) and stores the switch.
class GracePeriodPresenter : public QObject
{
public:
    GracePeriodPresenter(Database *db, QString userId, QObject *parent = nullptr);

    // Changes whenever the list is loaded again.
    StateHolder<qint64> revision { 0 };
    // None while the feature is off.
    const std::optional<QList<GracePeriod>> &list() const { return list_; }

    void load();
    // Another user signed in (or out, for an empty id): the list is his from the next `load`.
    void setUserId(QString userId) { userId_ = std::move(userId); }
    GracePeriodEntryText entryText() const;
    // Stores the enabled flags of `edited` (the sheet's copy), sends "grace_period.refresh" and
    // loads again.
    void save(const QList<GracePeriod> &edited);
    void switchOff();

    // "Statement 25 Repayment 14": the statement day and the repayment day of the month (for
    // "N days after the statement" the day of this month's statement plus N days).
    static QString statementText(const CreditInfo &credit);
    // "42 days/47 days".
    static QString periodsText(const GracePeriod &period);
    static QString daysText(int days);

private:
    Database *db_;
    QString userId_;
    std::optional<QList<GracePeriod>> list_;
};
