/*
 * Keeps the currency list, the user's selection marks and the search results that a currency page
 * shows. `refresh` and `fetchAnswer` both store the server's list through `storeList` and stamp it
 * under one key, which `needRefreshData` reads, so a list stored by either counts as fresh for
 * both. Search results are held in `found`, apart from `currencies`. Rates come from a separate
 * map, which `setPrices` must fill before `priceOf` can give more than the base currency's rate.
 */
#include "base/currency/currency_manage_presenter.h"

#include "base/book/user_session.h"
#include "base/currency/currency_convertor.h"
#include "base/database/currency_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/currency_api.h"
#include "base/presenter/stored_list_refresh.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QDebug>

#include <algorithm>

namespace {

const QString kRefreshKey = QStringLiteral("currency_list_refresh");

QList<Currency> toList(const std::vector<Currency> &rows)
{
    return QList<Currency>(rows.begin(), rows.end());
}

// Stores the server's list with the user's marks kept (rows it no longer lists stay) and gives
// it as stored, the selected currencies first. Throws DbError.
QList<Currency> storeList(Database *db, const QList<Currency> &answer)
{
    QList<Currency> list = CurrencyDao(db).saveAll(answer);
    CurrencyManagePresenter::sortList(list);
    return list;
}

} // namespace

CurrencyManagePresenter::CurrencyManagePresenter(
    UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , session_(session)
    , db_(db)
{ }

// The span of 1800000 ms is 30 minutes.
bool CurrencyManagePresenter::needRefreshData()
{
    return isExpired(kRefreshKey, CurrencyConvertor::kRefreshSpanMs);
}

void CurrencyManagePresenter::sortList(QList<Currency> &list)
{
    // Selected USD and EUR with unselected AUD come out as EUR, USD, AUD. Equal marks and codes
    // compare as equal, as `std::sort` requires, and their order is then left open.
    std::sort(list.begin(), list.end(), [](const Currency &a, const Currency &b) {
        const bool aSelected = a.iscommon == Currency::kCommon;
        const bool bSelected = b.iscommon == Currency::kCommon;
        if (aSelected != bSelected)
            return aSelected;
        return QString::compare(a.symbol, b.symbol, Qt::CaseSensitive) < 0;
    });
}

// Drops the message of a failed fetch, so a caller that wants to show the reason needs
// `fetchAnswer`.
QCoro::Task<std::optional<QList<Currency>>> CurrencyManagePresenter::fetchList(
    UserSession &session, QString userId, Database *db)
{
    co_return (co_await fetchAnswer(session, std::move(userId), db)).list;
}

QCoro::Task<CurrencyListAnswer> CurrencyManagePresenter::fetchAnswer(
    UserSession &session, QString userId, Database *db)
{
    // Taken before the request is awaited, so the answer stays tied to the user who asked even if
    // the session changes meanwhile.
    const AskedBy asker = session.askerFor(userId);
    const ApiResult<QList<Currency>> result = co_await CurrencyAPI::list(userId);
    // The server's own message goes first; the general one stands in only when it is empty. No
    // toast is shown here, the text is left to the caller.
    if (!result.isSuccess())
        co_return CurrencyListAnswer { std::nullopt,
            result.em.isEmpty() ? S::current().common_load_error() : result.em };
    std::optional<QList<Currency>> list;
    // Covers storing and stamping only. A successful answer without data is handled as an empty
    // list, not as a failure.
    try {
        // The list as stored (the user's marks win over the server's values), then stamped, as
        // the page's refresh does. The list carries the asker's marks: neither it nor its stamp
        // is stored for another user.
        list = storeThenStamp(asker, "currency list", kRefreshKey,
            [&] { return storeList(db, result.data.value_or(QList<Currency> {})); });
    } catch (const std::exception &e) {
        // Not stamped: the list is fetched again next time.
        qWarning() << "=====currency list not stored:" << e.what();
        HandledErrors::report(
            QStringLiteral("currency list not stored: ") + QString::fromUtf8(e.what()));
        // Unlike a refusal by the server, a failed storing is shown at once, and the same text is
        // also returned.
        toast(S::current().common_load_error());
        co_return CurrencyListAnswer { std::nullopt, S::current().common_load_error() };
    }
    // No list without an exception also ends as a load error, but without a toast.
    if (!list)
        co_return CurrencyListAnswer { std::nullopt, S::current().common_load_error() };
    co_return CurrencyListAnswer { std::move(list), {} };
}

EmptyReason CurrencyManagePresenter::emptyReasonOf(
    const UserSession &session, const LoadState &state, bool hasRows, bool searchShown)
{
    // During a search the load state plays no part: an empty result means no match even if loading
    // the list failed.
    if (searchShown)
        return hasRows ? EmptyReason::none() : EmptyReason::noMatch();
    return EmptyReason::of(state, hasRows, session.userId().isEmpty());
}

QList<Currency> CurrencyManagePresenter::loadFromDB() const
{
    QList<Currency> list = CurrencyDao::withUserMarks(
        toList(CurrencyDao(db_).listAll(Where::equals({ "type" }, { 1 }))));
    // The marks have to be merged in before this, since the order depends on them.
    sortList(list);
    return list;
}

QList<Currency> CurrencyManagePresenter::listSelected() const
{
    QList<Currency> list = CurrencyDao(db_).listSelected();
    sortList(list);
    return list;
}

void CurrencyManagePresenter::refresh(bool force)
{
    bool localLoaded = force;
    // One copy of the id serves both the request and the asker, so the two cannot name different
    // users.
    const QString userId = session_.userId();
    // The fetching and storing callbacks hold copies of the id and the database pointer and do not
    // touch the presenter; only the local read goes through it.
    refreshStoredList<Currency>(loader_, localLoaded, currencies,
        {
            .read = [this] { return loadFromDB(); },
            // Only a forced refresh is the user's; the page's own load is a background refresh.
            .remote =
                [userId, background = !force] {
                    return asBackgroundRefresh(
                        [&] { return CurrencyAPI::list(userId); }, background);
                },
            // The list carries the asker's marks: neither it nor its stamp is stored for another
            // user.
            .storeGiving
            = [db = db_](const QList<Currency> &answer) { return storeList(db, answer); },
            .stampKey = kRefreshKey,
            .spanMs = CurrencyConvertor::kRefreshSpanMs,
            .askedBy = session_.askerFor(userId),
            .what = "currency list",
        });
}

void CurrencyManagePresenter::search(const QString &text)
{
    // Before the first search and after `endSearch` there is no last text, which differs from an
    // empty one, so an empty text still runs a query then.
    if (lastSearch_ == text)
        return;
    // Must be set before the request, because `stillWanted` compares with it: after "U" and then
    // "US", the result for "U" is no longer wanted.
    lastSearch_ = text;
    // The query runs once the keystrokes of this turn are in, for the newest text only.
    loader_.requestReload<QList<Currency>>({
        .read = [db = db_, text] { return CurrencyDao(db).search(text); },
        .show = [this](QList<Currency> list) { found.set(std::move(list)); },
        .stillWanted = [this, text] { return lastSearch_ == text; },
        .busy = ReloadBusy::Never,
    });
}

void CurrencyManagePresenter::endSearch()
{
    // Also makes a query under way unwanted, so its late result cannot fill `found` again after it
    // is cleared.
    lastSearch_.reset();
    found.set(std::nullopt);
}

bool CurrencyManagePresenter::setSelect(const Currency &currency)
{
    // A mark is saved only for a currency the table holds. A failed read throws, which
    // `saveSelection` catches.
    if (!CurrencyDao(db_).findById(currency.symbol))
        return false;
    return CurrencyDao::saveUserMark(currency.symbol, currency.iscommon);
}

bool CurrencyManagePresenter::saveSelection(const Currency &currency)
{
    // Starts as false so that an exception and a refused mark end in the same toast.
    bool stored = false;
    try {
        stored = setSelect(currency);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("currency selection not stored: ") + QString::fromUtf8(e.what()));
    }
    if (!stored) {
        toast(S::current().common_load_error());
        return false;
    }
    // Sent only after the mark is stored, so a listener that reads the marks again finds the new
    // one.
    EventBus::eventBus().sendEvent(kEventCurrencySelectChange);
    return true;
}

void CurrencyManagePresenter::setPrices(const QList<Currency> &list, const QString &baseCode)
{
    // Replaces the whole map. `priceOf` divides by the price of the configured base currency, so
    // `baseCode` has to be that code when the list lacks it, or the other rates are 0.
    prices_ = CurrencyConvertor::listPrices(list, baseCode, db_);
}

double CurrencyManagePresenter::priceOf(const QString &code) const
{
    return CurrencyConvertor::getCurrencyPrice(&prices_, code);
}
