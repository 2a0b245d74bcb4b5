#pragma once

#include "base/asset_record/asset_trend_data_loader.h"
#include "base/database/background_reader.h"
#include "base/presenter/page_loader.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Database;
class UserSession;

// The current month's sheet of the stored account list, as the accounts tab builds it (every
// status, debts and loans included, with the stored prices); for pages opened by name, which
// are not handed the accounts tab's sheet.
BalanceSheet loadLiveBalanceSheet(
    const QString &userId, const QString &baseCurrency, Database *db = nullptr);

// The tip above the trend's month cards: 3 (a finished debt or loan without a finish date) while
// the page found one and the user has not acknowledged that tip ("asset_trend_tipsv4_3"), else
// none. `acknowledgeTrendTip` stores the acknowledgement for the signed-in user and bumps
// `trendTipsProvider()`, which every tip card watches, so a card built before or after the
// acknowledgement (the page rebuilds its cards on every load) hides as well.
std::optional<int> trendTipKind(bool hasDebtWithoutEndDate);
void acknowledgeTrendTip(int kind);
StateHolder<int> &trendTipsProvider();

// The state of the asset trend page: the chosen period, the month sheets shown (newest first,
// the current month's live sheet first when the period reaches today), the loading flag the
// chart and the period bar watch, the busy flag of the refresh button, and whether a finished
// debt or loan without a finish date was seen (sticky for the presenter's life).
//
// The stored month-end snapshots are downloaded again ("assetline"/"list"), replacing the whole
// table, on the refresh button and on the first load when the last download ("asset_snap_ref")
// is missing or older than two hours (six hours in a network peak period). A failed download
// changes nothing.
//
// Each load of the month sheets reads off the window's thread (the lines of every account are
// derived from all their bills); a load overtaken by a newer one before it ran or finished is
// dropped, so an older period never overwrites the sheets of a
// newer one. The loading flag ends with the newest load.
class AssetTrendPresenter : public QObject
{
public:
    static constexpr qint64 kRefreshSpanMs = 7'200'000;
    static constexpr qint64 kPeakRefreshSpanMs = 21'600'000;
    static QString refreshKey() { return QStringLiteral("asset_snap_ref"); }

    // `liveSheet`: the current month's sheet from the account list, or null. The presenter keeps
    // its own copy (it sets that copy's `lastMonthSheet`). `db` null: the application's.
    AssetTrendPresenter(const BalanceSheet *liveSheet, QString userId, UserSession &session,
        QString baseCurrency, Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<DateFilter> dateFilter; // initially the current year
    StateHolder<bool> loading; // true while a load of the sheets (and its due download) runs
    StateHolder<bool> refreshing; // the refresh button's busy state
    StateHolder<QList<BalanceSheetPtr>> sheets; // newest first
    StateHolder<bool> hasDebtWithoutEndDate;

    // The first and the last month of a period: a year or a month from its first to its last
    // second, "all" from the month of time 0 to the current month, a custom range from the
    // month of its start to that of its end.
    static std::pair<DateFilter, DateFilter> ensureDateRange(const DateFilter &period);

    // Loads the sheets of the chosen period; with `firstLoad`, a due download follows.
    void refreshFromDB(bool firstLoad);
    // Downloads the snapshots, replaces the table and reloads. Nothing changes on a failure.
    void refreshFromAPI();
    // Stores `period` and reloads (no download).
    void setPeriod(const DateFilter &period);
    // Whether the first load should download: no stamp, or one older than the span.
    bool isDownloadDue() const;

    // The live sheet as the presenter keeps it (null without one).
    BalanceSheetPtr liveSheet() const { return live_; }
    // Loads requested so far.
    quint64 loadRequests() const { return loader_.reloadRequests(); }

    // Replaces the peak-period check (null: the application's).
    void setPeakPeriodTest(std::function<bool()> isPeak);

private:
    // Starts the read of the stored sheets of the months `first` to `last`, oldest first.
    QCoro::Task<std::optional<QList<BalanceSheetPtr>>> readSheets(
        const DateFilter &first, const DateFilter &last);
    // Shows `list` read for the months `first` to `last`, with the live sheet after it when
    // that range reaches today.
    void showSheets(QList<BalanceSheetPtr> list, const DateFilter &first, const DateFilter &last);
    // Ends the loading flag unless a load requested after `request` is under way.
    void finishLoad(quint64 request);
    void endDownload(quint64 request);

    BalanceSheetPtr live_;
    QString userId_;
    UserSession &session_;
    QString baseCurrency_;
    Database *db_;
    std::function<bool()> isPeak_;
    // Before the loader, so that the loader goes first: a read awaited when the reader goes then
    // finds its loader gone.
    BackgroundReader reader_;
    PageLoader loader_ { QStringLiteral("AssetTrendPresenter") };
    int downloads_ = 0; // downloads under way
};
