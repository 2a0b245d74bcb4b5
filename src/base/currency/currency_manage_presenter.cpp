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

} // namespace

CurrencyManagePresenterImpl::CurrencyManagePresenterImpl(
    UserSession &session, ICurrencyManageView *view, Database *db, QObject *parent)
    : QObject(parent)
    , session_(session)
    , view_(view)
    , db_(db)
{ }

bool CurrencyManagePresenterImpl::needRefreshData()
{
    return isExpired(kRefreshKey, CurrencyConvertor::kRefreshSpanMs);
}

void CurrencyManagePresenterImpl::sortList(QList<Currency> &list)
{
    std::sort(list.begin(), list.end(), [](const Currency &a, const Currency &b) {
        const bool aSelected = a.iscommon == Currency::kCommon;
        const bool bSelected = b.iscommon == Currency::kCommon;
        if (aSelected != bSelected)
            return aSelected;
        return QString::compare(a.symbol, b.symbol, Qt::CaseSensitive) < 0;
    });
}

QCoro::Task<std::optional<QList<Currency>>> CurrencyManagePresenterImpl::fetchList(
    UserSession &session, QString userId, Database *db)
{
    co_return (co_await fetchAnswer(session, std::move(userId), db)).list;
}

QCoro::Task<CurrencyListAnswer> CurrencyManagePresenterImpl::fetchAnswer(
    UserSession &session, QString userId, Database *db)
{
    const AskedBy asker = session.askerFor(userId);
    const ApiResult<QList<Currency>> result = co_await CurrencyAPI::list(userId);
    if (!result.isSuccess())
        co_return CurrencyListAnswer { std::nullopt,
            result.em.isEmpty() ? S::current().common_load_error() : result.em };
    // The list carries the asker's marks: not stored, nor its stamp, for another user.
    if (!asker.mayStore("currency list"))
        co_return CurrencyListAnswer { std::nullopt, S::current().common_load_error() };
    QList<Currency> list;
    try {
        // The list as stored: the user's marks win over the server's values.
        list = CurrencyDao(db).saveAll(result.data.value_or(QList<Currency> {}));
    } catch (const std::exception &e) {
        // Not stamped: the list is fetched again next time.
        qWarning() << "=====currency list not stored:" << e.what();
        HandledErrors::report(
            QStringLiteral("currency list not stored: ") + QString::fromUtf8(e.what()));
        toast(S::current().common_load_error());
        co_return CurrencyListAnswer { std::nullopt, S::current().common_load_error() };
    }
    recordExpire(kRefreshKey);
    sortList(list);
    co_return CurrencyListAnswer { std::move(list), {} };
}

EmptyReason CurrencyManagePresenterImpl::emptyReasonOf(
    const LoadState &state, bool hasRows, bool searchShown)
{
    if (searchShown)
        return hasRows ? EmptyReason::none() : EmptyReason::noMatch();
    return EmptyReason::of(state, hasRows, CurrencyConvertor::requestUserId().isEmpty());
}

QList<Currency> CurrencyManagePresenterImpl::loadFromDB() const
{
    QList<Currency> list = toList(CurrencyDao(db_).listAll(Where::equals({ "type" }, { 1 })));
    sortList(list);
    return list;
}

QList<Currency> CurrencyManagePresenterImpl::listSelected() const
{
    QList<Currency> list = CurrencyDao(db_).listSelected();
    sortList(list);
    return list;
}

QCoro::Task<std::optional<QList<Currency>>> CurrencyManagePresenterImpl::loadFromAPI() const
{
    return fetchList(session_, CurrencyConvertor::requestUserId(), db_);
}

QCoro::Task<> CurrencyManagePresenterImpl::startRefresh(bool force)
{
    std::optional<QList<Currency>> local;
    bool due = force;
    if (!force) {
        local = loadFromDB();
        due = local->isEmpty() || needRefresh();
    }
    // The state first, so that the view sees the delivery with it.
    if (due) {
        ++fetching_;
        loadState.set(LoadState::loading());
    } else if (fetching_ == 0) {
        loadState.set(LoadState::loaded());
    }
    deliver(local, !due);
    if (!due)
        return nothingToFetch();
    // Only a forced refresh is the user's; the page's own load is a background refresh.
    return asBackgroundRefresh(
        [&] { return fetchAndDeliver(this, session_, CurrencyConvertor::requestUserId(), db_); },
        !force);
}

QCoro::Task<> CurrencyManagePresenterImpl::nothingToFetch()
{
    co_return;
}

QCoro::Task<> CurrencyManagePresenterImpl::fetchAndDeliver(
    QPointer<CurrencyManagePresenterImpl> self, UserSession &session, QString userId, Database *db)
{
    const CurrencyListAnswer answer = co_await fetchAnswer(session, std::move(userId), db);
    // The page (and its presenter) may have closed while the server was asked.
    if (self) {
        self->fetchEnded(answer);
        self->deliver(answer.list, true);
    }
}

void CurrencyManagePresenterImpl::fetchEnded(const CurrencyListAnswer &answer)
{
    fetching_ = std::max(0, fetching_ - 1);
    if (fetching_ > 0)
        return;
    loadState.set(answer.list ? LoadState::loaded() : LoadState::failed(answer.failure));
}

void CurrencyManagePresenterImpl::deliver(const std::optional<QList<Currency>> &list, bool finished)
{
    if (view_)
        view_->onGetCurrencyList(list, finished);
}

void CurrencyManagePresenterImpl::search(const QString &text)
{
    if (lastSearch_ == text)
        return;
    lastSearch_ = text;
    // The query runs once the keystrokes of this turn are in, for the newest text only.
    loader_.requestReload<QList<Currency>>({
        .read = [db = db_, text] { return CurrencyDao(db).search(text); },
        .show =
            [this](QList<Currency> found) {
                if (view_)
                    view_->onSearch(found);
            },
        .stillWanted = [this, text] { return lastSearch_ == text; },
        .busy = ReloadBusy::Never,
    });
}

void CurrencyManagePresenterImpl::endSearch()
{
    lastSearch_.reset();
}

bool CurrencyManagePresenterImpl::setSelect(const Currency &currency)
{
    return CurrencyDao(db_).updateFields(currency.symbol, { { "iscommon", currency.iscommon } });
}

void CurrencyManagePresenterImpl::saveSelection(const Currency &currency)
{
    try {
        setSelect(currency);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("currency selection not stored: ") + QString::fromUtf8(e.what()));
        toast(S::current().common_load_error());
    }
    EventBus::eventBus().sendEvent(kEventCurrencySelectChange);
}

void CurrencyManagePresenterImpl::setPrices(const QList<Currency> &list, const QString &baseCode)
{
    prices_ = CurrencyConvertor::listPrices(list, baseCode, db_);
}

double CurrencyManagePresenterImpl::priceOf(const QString &code) const
{
    return CurrencyConvertor::getCurrencyPrice(&prices_, code);
}
