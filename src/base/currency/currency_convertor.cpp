/*
 * Turns stored currency prices into rates against the base currency, converts amounts with them
 * and fetches newer prices when needed. A price map is built from the table, judged by
 * `needConvert`, and read by `getCurrencyPrice`, on which `convertMoneyToBase` rests.
 * `startConvert` leaves its caller's map alone and gives a new one through `doConvertInner`.
 * `dayRecord` and `loadCurrency` serve single conversions and read the table directly, without a
 * map. The running flag is shared by `startConvert` and `isConverting` only.
 */
#include "base/currency/currency_convertor.h"

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/currency/currency_manage_presenter.h"
#include "base/database/currency_dao.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/request_user.h"
#include "base/records/asset.h"
#include "base/records/currency_values.h"
#include "base/utils/decimal.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/toast.h"

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// A plain bool without a lock, so the refresh and its callers have to stay on one thread.
bool running = false;

// Clears the running flag however the refresh ends (answer, refusal, failed storing, a frame
// destroyed before it resumed).
struct RunningGuard
{
    // Sets the flag without looking at it, so the caller must have found it clear; of two guards
    // alive at once, the first to end would clear it for both.
    RunningGuard() { running = true; }
    ~RunningGuard() { running = false; }
    RunningGuard(const RunningGuard &) = delete;
    RunningGuard &operator=(const RunningGuard &) = delete;
};

// A NaN price also counts as unknown, since it compares false.
bool hasPrice(const std::optional<Currency> &row)
{
    return row && row->baseprice > 0;
}

// Adds `code` with its stored row (none when the table lacks it) unless the map has it.
void addStored(CurrencyPriceMap &map, CurrencyDao &dao, const QString &code)
{
    // A missing row is still entered, as none, so that `needConvert` sees the code and asks for a
    // refresh.
    if (!map.contains(code))
        map.insert(code, dao.findById(code));
}

} // namespace

CurrencyPriceMap CurrencyConvertor::loadCurrencyMap(const QList<Asset> &assets, Database *db)
{
    QStringList codes;
    codes.reserve(assets.size());
    const QString base = UserApiConfigs::getBaseCurrency();
    // With base CNY, accounts in USD, no currency and USD give USD, CNY, USD, which `loadPriceMap`
    // reduces to two entries.
    for (const Asset &asset : assets)
        codes.append(asset.currency.isEmpty() ? base : asset.currency);
    return loadPriceMap(codes, db);
}

CurrencyPriceMap CurrencyConvertor::loadPriceMap(const QStringList &codes, Database *db)
{
    CurrencyDao dao(db);
    CurrencyPriceMap map;
    for (const QString &code : codes)
        addStored(map, dao, code);
    // Has no effect when the base was among the codes; it then keeps its earlier place.
    addStored(map, dao, UserApiConfigs::getBaseCurrency());
    return map;
}

CurrencyPriceMap CurrencyConvertor::listPrices(
    const QList<Currency> &list, const QString &baseCode, Database *db)
{
    CurrencyPriceMap prices;
    for (const Currency &currency : list)
        prices.insert(currency.symbol, currency);
    if (!baseCode.isEmpty() && !prices.contains(baseCode)) {
        // A failed read costs only the base row: the list's own prices are still returned.
        try {
            prices.insert(baseCode, CurrencyDao(db).findById(baseCode));
        } catch (const std::exception &e) {
            HandledErrors::report(
                QStringLiteral("base currency row not read: ") + QString::fromUtf8(e.what()));
        }
    }
    return prices;
}

double CurrencyConvertor::getCurrencyPrice(const CurrencyPriceMap *priceMap, const QString &code)
{
    const QString base = UserApiConfigs::getBaseCurrency();
    // Answered before the map is looked at, so the base has its rate even with a null map or no
    // stored row.
    if (code == base)
        return 1;
    if (!priceMap)
        return 0;
    const std::optional<Currency> baseRow = priceMap->value(base);
    const std::optional<Currency> row = priceMap->value(code);
    if (!hasPrice(baseRow) || !hasPrice(row))
        return 0;
    // Prices 0.5 and 0.25 for the base give 2, so 10 units are worth 20 in the base currency. The
    // check above keeps the divisor above 0.
    return row->baseprice / baseRow->baseprice;
}

std::optional<CurrencyExtra> CurrencyConvertor::dayRecord(
    int billType, const Asset &account, double money, Database *db)
{
    const QString base = MoneySettings::current().getBaseCurrency();
    const QString code = account.currency.isEmpty() ? base : account.currency;
    // Written as a negation so that a NaN amount is refused too.
    if (code == base || !(money > 0))
        return std::nullopt;
    std::optional<Currency> row;
    std::optional<Currency> baseRow;
    try {
        CurrencyDao dao(db);
        row = dao.findById(code);
        baseRow = dao.findById(base);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("currency rows not read: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (!hasPrice(row) || !hasPrice(baseRow))
        return std::nullopt;
    // The rate as the dialog writes it into its input, 8 decimals, which the target follows.
    const double rate = std::round(row->baseprice / baseRow->baseprice * 1e8) / 1e8;
    CurrencyValues values = CurrencyValues::fromNonTransfer(code, &account, money, 0, 0, base);
    values.targetSymbol = base;
    values.baseSymbol = base;
    // The target is the base currency, so one product serves both. Rounding the rate first can
    // show: prices 1 and 3 give 0.33333333, and 10000000 becomes 3333333.30, not 3333333.33.
    values.targetValue = values.baseValue = Decimal::multiple(money, rate);
    return CurrencyValues::getCurrencyExtra(billType, &account, &values, base);
}

double CurrencyConvertor::convertMoneyToBase(
    const CurrencyPriceMap *priceMap, const CurrencyMoneyMap &money)
{
    if (!priceMap || priceMap->isEmpty())
        return 0;
    double sum = 0;
    // An amount whose price is unknown adds 0, and the sum does not tell; `needConvert` does.
    // Three currencies at a rate of 1/3 with 10 each give 3.33 three times, so 9.99 and not 10.
    for (const auto &[code, amount] : money)
        sum = Decimal::add(sum, Decimal::multiple(amount, getCurrencyPrice(priceMap, code)));
    return sum;
}

bool CurrencyConvertor::needConvert(const CurrencyPriceMap *priceMap)
{
    if (!priceMap)
        return false;
    const QString base = UserApiConfigs::getBaseCurrency();
    bool others = false;
    // One unpriced row settles it, even the base currency's own. An empty map runs through and
    // gives false.
    for (const auto &[code, row] : *priceMap) {
        if (!hasPrice(row))
            return true;
        others = others || code != base;
    }
    // Other currencies cannot be converted without the base currency's price.
    return others && !priceMap->contains(base);
}

QCoro::Task<std::optional<CurrencyPriceMap>> CurrencyConvertor::startConvert(
    CurrencyPriceMap priceMap, UserSession &session, Database *db)
{
    // Nothing suspends between this test and the guard below, so a second call cannot slip in
    // between.
    if (running)
        co_return std::nullopt;
    // A map with all its prices known is still refreshed once the stored list is due.
    if (!needConvert(&priceMap) && !CurrencyManagePresenter::needRefreshData())
        co_return std::nullopt;
    // Lives in the coroutine's frame, so the flag stays set across the wait for the server.
    const RunningGuard guard;
    // The rates are refreshed when due, not at the user's asking.
    QCoro::Task<std::optional<QList<Currency>>> request = asBackgroundRefresh(
        [&] { return CurrencyManagePresenter::fetchList(session, session.userId(), db); });
    const std::optional<QList<Currency>> fetched = co_await std::move(request);
    if (!fetched)
        co_return std::nullopt;
    co_return doConvertInner(priceMap, *fetched);
}

CurrencyPriceMap CurrencyConvertor::doConvertInner(
    const CurrencyPriceMap &priceMap, const QList<Currency> &fetched)
{
    CurrencyPriceMap fresh;
    // Walks the codes asked for, not the server's list, so their order is kept and no other
    // currency enters the map.
    for (const auto &[code, row] : priceMap) {
        Q_UNUSED(row);
        const auto found = std::find_if(fetched.cbegin(), fetched.cend(),
            [&code](const Currency &currency) { return currency.symbol == code; });
        // The code is dropped rather than entered as none: an empty entry would make `needConvert`
        // true for the result, whichever currency it was.
        if (found == fetched.cend()) {
            // The same words in every display language.
            toast(QStringLiteral("Not support this currency, symbol=") + code);
            continue;
        }
        fresh.insert(code, *found);
    }
    return fresh;
}

bool CurrencyConvertor::isConverting()
{
    return running;
}

QCoro::Task<CurrencyRows> CurrencyConvertor::loadCurrency(
    QString srcSymbol, QString targetSymbol, QString baseSymbol, UserSession &session, Database *db)
{
    CurrencyRows rows;
    // An empty base code is allowed and only leaves the base row missing.
    if (srcSymbol.isEmpty() || targetSymbol.isEmpty())
        co_return rows;
    // The rows are the user's who opened the dialog: after the pause the list is fetched for
    // him only, and not at all once he has signed out or another user signed in.
    const QString userId = session.userId();
    const RequestUser sender = RequestUser::of(userId);
    co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    {
        // Reads are not caught here, unlike in `dayRecord`: a failure reaches whoever awaits the
        // task.
        CurrencyDao dao(db);
        rows.source = dao.findById(srcSymbol);
        rows.target = dao.findById(targetSymbol);
        rows.base = targetSymbol == baseSymbol ? rows.target
            : baseSymbol.isEmpty()             ? std::nullopt
                                               : dao.findById(baseSymbol);
    }
    // A missing base row alone does not cause a fetch, so the caller must be ready for none there.
    if (rows.source && rows.target)
        co_return rows;
    QCoro::Task<std::optional<QList<Currency>>> request = asBackgroundRefresh([&] {
        return sentFor(
            sender, [&] { return CurrencyManagePresenter::fetchList(session, userId, db); });
    });
    const std::optional<QList<Currency>> fetched = co_await std::move(request);
    if (!fetched)
        co_return rows;
    // Fetched rows also replace those the table gave. The tests are independent because one
    // currency can fill several places: with target and base both CNY, its row goes into both.
    for (const Currency &currency : *fetched) {
        if (currency.symbol == srcSymbol)
            rows.source = currency;
        if (currency.symbol == targetSymbol)
            rows.target = currency;
        if (currency.symbol == baseSymbol)
            rows.base = currency;
    }
    co_return rows;
}

void CurrencyConvertor::resetForTests()
{
    // Does not stop a refresh under way, whose guard clears the flag again when it ends.
    running = false;
}
