/*
 * Holds the month rows of one account and the edits typed over them. load replaces rows_ as a
 * whole, while typeValue edits rows in place and marks them through adjustedValue and
 * isCalculated; typedSnapshots and resetIds later choose what to send from those marks alone. save
 * then patches the sent rows in memory, whereas reset reads everything again. adjusting_, saving_
 * and resetting_ decide which calls are accepted, and bump tells the page to redraw.
 */
#include "base/asset_record/asset_line_presenter.h"

#include "base/asset_record/asset_line_calculator.h"
#include "base/asset_record/asset_line_service.h"
#include "base/book/user_session.h"
#include "base/currency/currency_convertor.h"
#include "base/kv/kv.h"
#include "base/network/api/asset_line_api.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/handled_errors.h"
#include "base/utils/local_zone.h"
#include "base/utils/when_done.h"

#include <QDate>

AssetLinePresenter::AssetLinePresenter(Database *db, QString userId, UserSession &session,
    QString baseCurrency, Asset asset, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
    , session_(session)
    , baseCurrency_(std::move(baseCurrency))
    , asset_(std::move(asset))
{
    // The range covers five calendar years, such as 2020 to 2024. No rows are read here: load has
    // to be called, and setYears with this same range returns without reading.
    const int year = localDate(Clock::nowSeconds()).year();
    years_ = { year - 4, year };
    showTapHint_ = KV::getUserBool(QString::fromLatin1(kTapHintKey), true);
}

QList<AssetSnapshot> AssetLinePresenter::loadRows(Database *db, const QString &userId,
    const QString &baseCurrency, const Asset &asset, int firstYear, int lastYear)
{
    const QDate today = localDate(Clock::nowSeconds());
    const bool withLive = lastYear == today.year();
    // On 15 March 2024 the derived part ends with February and March is the live row. In January
    // it ends with December of the year before; if the range is the current year alone, its start
    // then lies after its end and only the live row remains.
    const QDate lastDerived
        = withLive ? QDate(today.year(), today.month(), 1).addMonths(-1) : QDate(lastYear, 12, 1);
    const bool inBase = asset.currency.isEmpty() || asset.currency == baseCurrency;
    // Prices matter only for an account in another currency, so the database is not asked for them
    // otherwise.
    const CurrencyPriceMap prices
        = inBase ? CurrencyPriceMap() : CurrencyConvertor::loadCurrencyMap({ asset }, db);
    QList<AssetSnapshot> rows = AssetLineCalculator(db).getSnapListOfAsset(userId, baseCurrency,
        prices, asset, DateFilter::create(firstYear, 1),
        DateFilter::create(lastDerived.year(), lastDerived.month()));
    if (!withLive)
        return rows;
    if (asset.isDebtLoan() && asset.isFinished() && asset.extra && asset.extra->ftime
        && *asset.extra->ftime > 0) {
        const QDate finished = localDate(*asset.extra->ftime);
        // The comparison is strict: with February as the last derived month, a finish in January
        // drops the live row and a finish in February keeps it.
        if (QDate(finished.year(), finished.month(), 1) < lastDerived)
            return rows;
    }
    rows.append(AssetSnapshot::newRealtimeSnap(asset));
    return rows;
}

void AssetLinePresenter::carryForward(QList<AssetSnapshot> &rows, qsizetype index)
{
    if (index < 0 || index >= rows.size() || !rows[index].adjustedValue)
        return;
    // Typing 100 for January turns a derived February with diff -20 into 80. A stored March is
    // left as it is, and having no adjusted value it also stops the chain, so April stays
    // unchanged.
    for (qsizetype i = index + 1; i < rows.size(); ++i) {
        AssetSnapshot &row = rows[i];
        const AssetSnapshot &previous = rows[i - 1];
        if (row.isCalculated && !row.isRealtimeValue && previous.adjustedValue)
            row.adjustedValue = Decimal::add(*previous.adjustedValue, row.diff);
    }
}

void AssetLinePresenter::load()
{
    try {
        rows_ = loadRows(db_, userId_, baseCurrency_, asset_, years_.first, years_.second);
        loaded_ = true;
    } catch (const std::exception &e) {
        // A failed read leaves an empty list instead of the rows of the previous range, and with
        // loaded_ false startAdjust refuses to begin.
        HandledErrors::report(
            QStringLiteral("asset line: rows not read: ") + QString::fromUtf8(e.what()));
        rows_.clear();
        loaded_ = false;
    }
    bump();
}

void AssetLinePresenter::setYears(int firstYear, int lastYear)
{
    // Refused in adjust mode because load would replace the rows and drop the typed values.
    if (adjusting_ || QPair<int, int>(firstYear, lastYear) == years_)
        return;
    years_ = { firstYear, lastYear };
    load();
}

void AssetLinePresenter::setDescending(bool descending)
{
    if (descending_ == descending)
        return;
    descending_ = descending;
    bump();
}

qsizetype AssetLinePresenter::rowIndexAt(qsizetype n) const
{
    // Only the display order is turned: of 3 rows, place 0 shows index 2. rows_ itself stays
    // oldest first, which carryForward needs to find the previous month at i - 1.
    return descending_ ? rows_.size() - 1 - n : n;
}

void AssetLinePresenter::hideTapHint()
{
    if (!showTapHint_)
        return;
    showTapHint_ = false;
    KV::saveUserBool(QString::fromLatin1(kTapHintKey), false);
    bump();
}

void AssetLinePresenter::startAdjust()
{
    if (adjusting_ || !loaded_)
        return;
    adjusting_ = true;
    bump();
}

// Changes the flags without a bump; each caller follows it with load or bump.
void AssetLinePresenter::endAdjust()
{
    adjusting_ = false;
    hasChanges_ = false;
}

void AssetLinePresenter::cancelAdjust()
{
    // Refused while a request runs, as its answer still works on these rows and on the adjust
    // flags.
    if (!adjusting_ || saving_ || resetting_)
        return;
    // The flags go first, so the bump inside load announces the new rows and the end of adjust
    // mode together.
    endAdjust();
    load();
}

bool AssetLinePresenter::typeValue(qsizetype index, double value)
{
    if (!adjusting_ || saving_ || resetting_ || index < 0 || index >= rows_.size())
        return false;
    AssetSnapshot &row = rows_[index];
    // Compares with the value on display, typed or carried if there is one. Confirming a field
    // without changing it therefore does not turn a derived month into a typed one.
    if (row.isRealtimeValue || value == row.adjustedValue.value_or(row.value))
        return false;
    row.adjustedValue = value;
    // This mark separates a typed month from a carried one, which has an adjusted value too but
    // stays calculated. It gets the month sent by save and keeps a later carry from an earlier
    // month from overwriting it.
    row.isCalculated = false;
    hasChanges_ = true;
    carryForward(rows_, index);
    bump();
    return true;
}

QList<AssetSnapshot> AssetLinePresenter::typedSnapshots() const
{
    QList<AssetSnapshot> out;
    for (const AssetSnapshot &row : rows_) {
        // Each test excludes one kind of row: stored months nobody touched have no adjusted value,
        // carried months are still calculated, and the live row is never sent.
        if (row.adjustedValue && !row.isCalculated && !row.isRealtimeValue)
            out.append(AssetSnapshot(
                row.assetId, row.dataid, false, row.time, row.userid, *row.adjustedValue));
    }
    return out;
}

QStringList AssetLinePresenter::resetIds() const
{
    QStringList ids;
    for (const AssetSnapshot &row : rows_) {
        // No adjusted value is required here, unlike in typedSnapshots, so untouched stored months
        // are reset along with the typed ones.
        if (!row.isCalculated && !row.isRealtimeValue)
            ids.append(row.dataid);
    }
    return ids;
}

bool AssetLinePresenter::save()
{
    if (saving_ || resetting_)
        return false;
    const QList<AssetSnapshot> sent = typedSnapshots();
    if (sent.isEmpty())
        return false;
    // Set before the request starts, so typing, cancelling and a second save or reset are refused
    // until the answer arrives.
    saving_ = true;
    bump();
    // The service stores what the server saved even when this page has gone meanwhile.
    whenDone(
        AssetLineService::save(db_, session_.askerFor(userId_), asset_.assetId, sent), this,
        [this, sent](const std::optional<QList<AssetSnapshot>> &stored) {
            saving_ = false;
            // An answer without a value leaves the typed months and adjust mode in place, so save
            // can be called again.
            if (stored)
                afterSave(sent);
            bump();
        },
        [this](const TaskFailure &failure) {
            saving_ = false;
            HandledErrors::report(QStringLiteral("asset line: save failed: ") + failure.message);
            bump();
        });
    return true;
}

// Makes the sent values the rows' own without reading the database. Carried months are not among
// the sent ones: they keep their adjusted value over the old value until the next load.
void AssetLinePresenter::afterSave(const QList<AssetSnapshot> &sent)
{
    for (AssetSnapshot &row : rows_) {
        for (const AssetSnapshot &s : sent) {
            if (s.dataid == row.dataid) {
                row.value = s.value;
                row.valueIsInteger = false;
                row.isCalculated = false;
                row.adjustedValue.reset();
            }
        }
    }
    endAdjust();
}

bool AssetLinePresenter::reset()
{
    if (saving_ || resetting_)
        return false;
    const QStringList ids = resetIds();
    if (ids.isEmpty())
        return false;
    resetting_ = true;
    bump();
    // The service deletes what the server reset even when this page has gone meanwhile.
    whenDone(
        AssetLineService::reset(db_, session_.askerFor(userId_), asset_.assetId, ids), this,
        [this](bool done) {
            resetting_ = false;
            if (done) {
                // Months that lost their stored value have to be derived again, hence a full read
                // rather than a patch. load bumps by itself, so only the other branch needs its
                // own bump.
                endAdjust();
                load();
            } else {
                bump();
            }
        },
        [this](const TaskFailure &failure) {
            resetting_ = false;
            HandledErrors::report(QStringLiteral("asset line: reset failed: ") + failure.message);
            bump();
        });
    return true;
}
