#include "base/asset_record/balance_sheet_detail_presenter.h"

#include "base/database/db_error.h"
#include "base/utils/handled_errors.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QMetaObject>

namespace {

QDate dayOf(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).date();
}

} // namespace

BalanceSheetDetailPresenter::BalanceSheetDetailPresenter(
    BalanceSheetPtr sheet, QString userId, QString baseCurrency, Database *db, QObject *parent)
    : QObject(parent)
    , sheet(sheet)
    , month_(DateFilter::newMonthFilter(
          dayOf(sheet->timeInSec).year(), dayOf(sheet->timeInSec).month()))
    , userId_(std::move(userId))
    , baseCurrency_(std::move(baseCurrency))
    , db_(db)
{ }

void BalanceSheetDetailPresenter::reload(qint64 assetId)
{
    loadingAssetId.set(assetId);
    const quint64 generation = ++generation_;
    QMetaObject::invokeMethod(
        this, [this, generation] { load(generation); }, Qt::QueuedConnection);
}

void BalanceSheetDetailPresenter::load(quint64 generation)
{
    if (generation != generation_)
        return; // a newer reload follows
    QList<BalanceSheetPtr> year;
    try {
        year = AssetTrendDataLoader(db_).load(userId_, baseCurrency_,
            DateFilter::create(month_.year(), 1), DateFilter::create(month_.year(), 12));
    } catch (const DbError &e) {
        qWarning() << "=====BalanceSheetDetailPresenter: sheets not read:" << e.what();
        HandledErrors::report(QStringLiteral("BalanceSheetDetailPresenter load failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
    }
    for (const BalanceSheetPtr &candidate : year) {
        const QDate day = dayOf(candidate->timeInSec);
        if (day.year() == month_.year() && day.month() == month_.month()) {
            sheet.set(candidate);
            break;
        }
    }
    loadingAssetId.set(std::nullopt);
}
