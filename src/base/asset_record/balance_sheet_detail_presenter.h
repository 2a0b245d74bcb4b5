#pragma once

#include "base/asset_record/asset_trend_data_loader.h"
#include "base/database/background_reader.h"
#include "base/presenter/page_loader.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;

// The balance sheet of one month on its detail page, and its reload after an account's asset
// line changed ("asset_trend.refresh" with the account id): the account's row shows a loading
// mark while the month's year is loaded again (off the window's thread); the month's sheet replaces
// the shown one when the load has it. The current month has no loaded sheet (it is the live one
// from the account list): the sheet stays and the mark is cleared all the same.
//
// A reload overtaken by a newer one is dropped (the newer one clears the mark).
class BalanceSheetDetailPresenter : public QObject
{
public:
    // `db` null: the application's database.
    BalanceSheetDetailPresenter(BalanceSheetPtr sheet, QString userId, QString baseCurrency,
        Database *db = nullptr, QObject *parent = nullptr);

    // The month of the sheet.
    const DateFilter &month() const { return month_; }

    StateHolder<BalanceSheetPtr> sheet;
    // The account whose row shows the loading mark.
    StateHolder<std::optional<qint64>> loadingAssetId;

    // Marks `assetId` and reloads the month on the next event-loop turn.
    void reload(qint64 assetId);

private:
    DateFilter month_;
    QString userId_;
    QString baseCurrency_;
    // Before the loader, so that the loader goes first: a read awaited when the reader goes then
    // finds its loader gone.
    BackgroundReader reader_;
    PageLoader loader_ { QStringLiteral("BalanceSheetDetailPresenter") };
};
