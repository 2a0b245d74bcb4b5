/*
 * Keeps the trend page's state in step with the chosen period. A load goes from `refreshFromDB`
 * through a background read to `showSheets`, and ends in `finishLoad`; a download stores its
 * answer and then starts such a load again. The loader's request number tells whether a load is
 * still the newest, and `downloads_` holds the refresh button busy while an answer is awaited. The
 * free functions at the top build the live sheet and handle the tip.
 */
#include "base/asset_record/asset_trend_presenter.h"

#include "base/asset/asset_stat.h"
#include "base/book/user_session.h"
#include "base/currency/currency_convertor.h"
#include "base/database/asset_dao.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/asset_line_api.h"
#include "base/records/asset_snapshot.h"
#include "base/utils/clock.h"
#include "base/utils/device_utils.h"
#include "base/utils/handled_errors.h"
#include "base/utils/when_done.h"

#include <QDate>
#include <QDebug>

#include <algorithm>

namespace {

DateFilter monthOf(qint64 seconds)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
    return DateFilter::create(day.year(), day.month());
}

// A finished debt or loan whose finish time is unknown: it stays in every later sheet.
bool isDebtWithoutEndDate(const BalanceSheet &sheet)
{
    for (const BalanceSheetItemWrapper &row : sheet.items) {
        // Header rows carry no snapshot and are passed over.
        if (!row.snap || !row.snap->asset)
            continue;
        const Asset &asset = *row.snap->asset;
        if (asset.type == Asset::kTypeDebtLoan && asset.status == Asset::kStatusFinished
            && (!asset.extra || !asset.extra->ftime))
            return true;
    }
    return false;
}

} // namespace

BalanceSheet loadLiveBalanceSheet(const QString &userId, const QString &baseCurrency, Database *db)
{
    QList<Asset> list = AssetDao(db).listAllAssets(userId, -1, { .withDebtLoan = true });
    // The prices are looked up before the list is moved into the statistics below. An empty price
    // map is handed on as none.
    CurrencyPriceMap prices = CurrencyConvertor::loadCurrencyMap(list, db);
    AssetStat stat;
    stat.setAssetList(std::move(list), Asset::kStatusShown, true, true,
        { .priceMap = prices.isEmpty() ? std::nullopt : std::optional(prices),
            .restoreToggle = false });
    return BalanceSheet::newSheetFromAssetStat(stat, DateFilter::newMonthFilter(), baseCurrency);
}

std::optional<int> trendTipKind(bool hasDebtWithoutEndDate)
{
    if (hasDebtWithoutEndDate && !KV::getUserBool(QStringLiteral("asset_trend_tipsv4_3")))
        return 3;
    return std::nullopt;
}

void acknowledgeTrendTip(int kind)
{
    // For kind 3 this forms the same key that `trendTipKind` reads. It is saved before the bump,
    // so that a card woken by the bump already finds the tip acknowledged.
    KV::saveUserBool(QStringLiteral("asset_trend_tipsv4_") + QString::number(kind), true);
    trendTipsProvider().bump();
}

StateHolder<int> &trendTipsProvider()
{
    // One counter for the whole process, created at the first call. Its value has no meaning here;
    // the change is the signal.
    static StateHolder<int> holder(0);
    return holder;
}

// Nothing is loaded here: `sheets` stays empty until `refreshFromDB` or `setPeriod` is called.
AssetTrendPresenter::AssetTrendPresenter(const BalanceSheet *liveSheet, QString userId,
    UserSession &session, QString baseCurrency, Database *db, QObject *parent)
    : QObject(parent)
    , dateFilter(DateFilter::newYearFilter(Clock::now().date().year()))
    , loading(false)
    , refreshing(false)
    , hasDebtWithoutEndDate(false)
    , live_(liveSheet ? std::make_shared<BalanceSheet>(*liveSheet) : nullptr)
    , userId_(std::move(userId))
    , session_(session)
    , baseCurrency_(std::move(baseCurrency))
    , db_(db)
    , isPeak_(&isNetworkPeakPeriod)
    , reader_(db ? *db : DBProvider::instance().database())
{ }

void AssetTrendPresenter::setPeakPeriodTest(std::function<bool()> isPeak)
{
    isPeak_ = isPeak ? std::move(isPeak) : std::function<bool()>(&isNetworkPeakPeriod);
}

std::pair<DateFilter, DateFilter> AssetTrendPresenter::ensureDateRange(const DateFilter &period)
{
    // A custom range is widened to whole months: 15 March to 2 May gives March and May.
    if (period.start() && period.end()) {
        const QDate first = period.start()->date();
        const QDate last = period.end()->date();
        return { DateFilter::create(first.year(), first.month()),
            DateFilter::create(last.year(), last.month()) };
    }
    // The year 2024 gives January and December 2024. The end may lie in the future; the data
    // loader cuts it back to the month before the current one.
    const DateFilter first = monthOf(period.getStartDayInSec());
    if (period.isAll())
        return { first, DateFilter::newMonthFilter() };
    return { first, monthOf(period.getEndDayInSec()) };
}

bool AssetTrendPresenter::isDownloadDue() const
{
    // The stamp is written after an answer has been stored, so a failed download leaves the next
    // first load still due.
    return isExpired(refreshKey(), isPeak_() ? kPeakRefreshSpanMs : kRefreshSpanMs);
}

void AssetTrendPresenter::setPeriod(const DateFilter &period)
{
    dateFilter.set(period);
    refreshFromDB(false);
}

void AssetTrendPresenter::refreshFromDB(bool firstLoad)
{
    loading.set(true);
    refreshing.set(true);
    // The months are fixed now and copied into both steps, so the read and the display agree on
    // the range even if the period changes in between.
    const auto [first, last] = ensureDateRange(dateFilter.get());
    // Started on the next turn, so that a burst of requests (a period change right after an
    // event) reads once, for the newest.
    auto task = loader_.reload<QList<BalanceSheetPtr>>({
        .readLater = [this, first, last] { return readSheets(first, last); },
        .show = [this, first, last](
                    QList<BalanceSheetPtr> list) { showSheets(std::move(list), first, last); },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
    // Read right after the reload was asked for, so the number stands for this load when
    // `finishLoad` compares it.
    const quint64 request = loader_.reloadRequests();
    whenDone(std::move(task), this, [this, request, firstLoad](ReloadOutcome outcome) {
        if (outcome == ReloadOutcome::Dropped || outcome == ReloadOutcome::Gone)
            return; // overtaken: the newer load ends the loading flag
        // The reload that follows the download passes `firstLoad` false, so a download cannot lead
        // to another one.
        if (outcome == ReloadOutcome::Shown && firstLoad && isDownloadDue()) {
            // The loading flag stays on until the download and the reload after it end.
            refreshFromAPI();
            return;
        }
        finishLoad(request);
    });
}

QCoro::Task<std::optional<QList<BalanceSheetPtr>>> AssetTrendPresenter::readSheets(
    const DateFilter &first, const DateFilter &last)
{
    // The read runs on another thread, so it works on copies and on the database it is given and
    // touches no member of the presenter.
    return reader_.read<QList<BalanceSheetPtr>>(
        [userId = userId_, baseCurrency = baseCurrency_, first, last](Database &db) {
            return AssetTrendDataLoader(&db).load(userId, baseCurrency, first, last);
        });
}

void AssetTrendPresenter::showSheets(
    QList<BalanceSheetPtr> list, const DateFilter &first, const DateFilter &last)
{
    const qint64 now = Clock::nowSeconds();
    // The list is still oldest first and stops before the current month, so the live sheet goes at
    // the end without doubling a month, and compares with the last stored sheet.
    if (live_ && now >= first.getStartDayInSec() && now <= last.getEndDayInSec()) {
        if (!list.isEmpty())
            live_->lastMonthSheet = list.last();
        list.append(live_);
    }
    if (!hasDebtWithoutEndDate.get()) {
        const bool found = std::any_of(list.cbegin(), list.cend(),
            [](const BalanceSheetPtr &sheet) { return isDebtWithoutEndDate(*sheet); });
        if (found)
            hasDebtWithoutEndDate.set(true);
    }
    // Reversed after the live sheet was appended, which puts that sheet first.
    std::reverse(list.begin(), list.end());
    sheets.set(std::move(list));
}

void AssetTrendPresenter::finishLoad(quint64 request)
{
    // If load 4 ends when 5 has been requested, the flags are left for load 5 to clear.
    if (request != loader_.reloadRequests())
        return;
    loading.set(false);
    // While a download is under way the button stays busy; `endDownload` or the reload after the
    // download clears it.
    if (downloads_ == 0)
        refreshing.set(false);
}

void AssetTrendPresenter::endDownload(quint64 request)
{
    finishLoad(request);
    // Covers a load requested during the download. Say the download began at request 1 and a
    // period change made request 2, which ended first: it cleared `loading` but left `refreshing`
    // on. When the download then fails, `finishLoad(1)` returns early and this test frees the
    // button.
    if (downloads_ == 0 && !loading.get())
        refreshing.set(false);
}

void AssetTrendPresenter::refreshFromAPI()
{
    refreshing.set(true);
    ++downloads_;
    const quint64 started = loader_.reloadRequests();
    // Taken before the request is sent, so the answer is checked against the user who asked for
    // it.
    const AskedBy asker = session_.askerFor(userId_);
    whenDone(
        AssetLineAPI::list(userId_), this,
        [this, started, asker](const ApiResult<QList<AssetSnapshot>> &answer) {
            // Counted down before anything else, because `endDownload` and the load that follows
            // clear the button only at zero.
            --downloads_;
            // A refusal: the request layer has shown its message. Another user signed in
            // meanwhile: the answer is not his.
            if (!answer.isSuccess() || !asker.mayStore("asset snapshot list"))
                return endDownload(started);
            try {
                // Only this user's month-end corrections are replaced.
                AssetSnapshotDao(db_).replaceUserRows(
                    userId_, answer.data.value_or(QList<AssetSnapshot>()));
            } catch (const DbError &e) {
                qWarning() << "=====AssetTrendPresenter: snapshots not stored:" << e.what();
                HandledErrors::report(QStringLiteral("AssetTrendPresenter store failed: %1")
                                          .arg(QString::fromUtf8(e.what())));
                return endDownload(started);
            }
            // Stamped after the store succeeded; the error path above returns before it.
            recordExpire(refreshKey());
            // The reload reads the period chosen now; any older load still waiting is dropped.
            refreshFromDB(false);
        },
        [this, started](const TaskFailure &failure) {
            --downloads_;
            HandledErrors::report(
                QStringLiteral("AssetTrendPresenter download failed: %1").arg(failure.message));
            endDownload(started);
        });
}
