#pragma once

#include "base/asset_record/asset_trend_data_loader.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;

// The balance sheet of one month on its detail page, and its reload after an account's asset
// line changed ("asset_trend.refresh" with the account id): the account's row shows a loading
// mark while the month's year is loaded again; the month's sheet replaces the shown one when
// the load has it. The current month has no loaded sheet (it is the live one from the account
// list): the sheet stays and the mark is cleared all the same.
//
// Loads are numbered; one overtaken by a newer reload is dropped.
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
    void load(quint64 generation);

    DateFilter month_;
    QString userId_;
    QString baseCurrency_;
    Database *db_;
    quint64 generation_ = 0;
};
