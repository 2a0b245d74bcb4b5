#pragma once

#include "base/records/asset.h"
#include "base/records/asset_snapshot.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;
class UserSession;

// The state of the asset line page of one account: the month rows of a range of years, the
// adjust mode in which the user types month-end balances, and the save and reset of those on
// the server ("assetline/submit", "assetline/reset").
//
// Rows: the derived line of the account (`AssetLineCalculator`) from January of the first
// year to the month before the current one when the range ends with the current year (December
// of the last year otherwise), then, for the current year, the live row of the current month
// (`AssetSnapshot::newRealtimeSnap`); a finished debt or loan whose finish time lies in a month
// before the last derived month has no live row. Oldest first.
//
// Adjust mode: `typeValue` sets a month's `adjustedValue` and carries it forward through the
// following derived months (`carryForward`); `save` sends only the typed months and, on success,
// stores the server's answer and sends "asset_trend.refresh"; `reset` deletes the stored and
// typed months on the server and here and derives the rows again. The local half of both runs
// in `AssetLineService`, to its end even when the page is left before the answer. A failed save or
// reset keeps adjust mode and what was typed. `cancelAdjust` reads the rows again, so every row
// gets its stored or derived mark back.
//
// `revision` changes with every change of the rows or the flags; the page redraws on it.
class AssetLinePresenter : public QObject
{
public:
    // The per-user setting that keeps the tap hint under the first month's difference.
    static constexpr auto kTapHintKey = "asset_line_click";

    // `db` null: the application's database.
    AssetLinePresenter(Database *db, QString userId, UserSession &session, QString baseCurrency,
        Asset asset, QObject *parent = nullptr);

    StateHolder<qint64> revision { 0 };

    const Asset &asset() const { return asset_; }
    QPair<int, int> years() const { return years_; }
    const QList<AssetSnapshot> &rows() const { return rows_; }
    bool loaded() const { return loaded_; }
    bool isAdjusting() const { return adjusting_; }
    bool isSaving() const { return saving_; }
    bool isResetting() const { return resetting_; }
    bool hasChanges() const { return hasChanges_; }
    bool isDescending() const { return descending_; }
    bool showTapHint() const { return showTapHint_; }

    // Reads the rows of the current range; a database error leaves the rows unloaded.
    void load();
    // Another range of years (first, last); reads its rows.
    void setYears(int firstYear, int lastYear);
    void setDescending(bool descending);
    // The row shown at place `n` (by the order flag).
    qsizetype rowIndexAt(qsizetype n) const;
    // The tap hint is gone for good (stored per user).
    void hideTapHint();

    void startAdjust();
    // Leaves adjust mode, forgetting what was typed (the rows are read again).
    void cancelAdjust();
    // The user typed `value` as the month-end balance of row `index`. Whether anything
    // changed: not outside adjust mode, not for the live row, not for the value shown already.
    bool typeValue(qsizetype index, double value);

    // The typed months as the snapshots to send: id, time, account, user and typed value.
    QList<AssetSnapshot> typedSnapshots() const;
    // The ids of the stored and typed months (the live row never).
    QStringList resetIds() const;
    // Sends the typed months; false (nothing sent) when none or while a save or reset runs.
    bool save();
    // Resets the stored and typed months; false (nothing sent) when none or while busy.
    bool reset();

    // The rows of an account for the years (first, last), as described above, at `Clock`'s now.
    static QList<AssetSnapshot> loadRows(Database *db, const QString &userId,
        const QString &baseCurrency, const Asset &asset, int firstYear, int lastYear);
    // Carries the adjusted value of rows[index] forward: each following derived row (not the
    // live one) whose previous row has an adjusted value takes that value plus its own diff.
    static void carryForward(QList<AssetSnapshot> &rows, qsizetype index);

private:
    void bump() { revision.set(revision.get() + 1); }
    void endAdjust();
    void afterSave(const QList<AssetSnapshot> &sent);

    Database *db_;
    QString userId_;
    UserSession &session_;
    QString baseCurrency_;
    Asset asset_;
    QPair<int, int> years_;
    QList<AssetSnapshot> rows_;
    bool loaded_ = false;
    bool adjusting_ = false;
    bool saving_ = false;
    bool resetting_ = false;
    bool hasChanges_ = false;
    bool descending_ = false;
    bool showTapHint_ = true;
};
