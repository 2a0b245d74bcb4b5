/*
 * Holds one month's sheet and swaps in a freshly loaded one on request. `reload` sets the loading
 * mark, reads the month's whole year through the reader, picks the matching month and publishes it
 * through `sheet`. The outcome then decides whether the mark is cleared.
 */
#include "base/asset_record/balance_sheet_detail_presenter.h"

#include "base/database/db_provider.h"
#include "base/utils/when_done.h"

#include <QDate>
#include <QDateTime>

namespace {

QDate dayOf(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).date();
}

} // namespace

// `sheet` must not be null. It is copied rather than moved because the next initializers still
// read the month from the parameter.
BalanceSheetDetailPresenter::BalanceSheetDetailPresenter(
    BalanceSheetPtr sheet, QString userId, QString baseCurrency, Database *db, QObject *parent)
    : QObject(parent)
    , sheet(sheet)
    , month_(DateFilter::newMonthFilter(
          dayOf(sheet->timeInSec).year(), dayOf(sheet->timeInSec).month()))
    , userId_(std::move(userId))
    , baseCurrency_(std::move(baseCurrency))
    , reader_(db ? *db : DBProvider::instance().database())
{ }

void BalanceSheetDetailPresenter::reload(qint64 assetId)
{
    loadingAssetId.set(assetId);
    auto task = loader_.reload<BalanceSheetPtr>({
        .readLater =
            [this] {
                // The month, user and currency are captured by value, so the read does not touch
                // the presenter's members from another thread.
                return reader_.read<BalanceSheetPtr>(
                    [month = month_, userId = userId_, baseCurrency = baseCurrency_](
                        Database &db) -> BalanceSheetPtr {
                        const QList<BalanceSheetPtr> year = AssetTrendDataLoader(&db).load(userId,
                            baseCurrency, DateFilter::create(month.year(), 1),
                            DateFilter::create(month.year(), 12));
                        for (const BalanceSheetPtr &candidate : year) {
                            const QDate day = dayOf(candidate->timeInSec);
                            if (day.year() == month.year() && day.month() == month.month())
                                return candidate;
                        }
                        // Null means the year has no sheet for this month; `show` then keeps the
                        // present one.
                        return nullptr;
                    });
            },
        .show =
            [this](BalanceSheetPtr found) {
                if (found)
                    sheet.set(std::move(found));
            },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
    whenDone(std::move(task), this, [this](ReloadOutcome outcome) {
        // A dropped reload leaves the mark to the newer one; a failed read was reported and
        // keeps the shown sheet.
        if (outcome == ReloadOutcome::Shown || outcome == ReloadOutcome::Failed)
            loadingAssetId.set(std::nullopt);
    });
}
