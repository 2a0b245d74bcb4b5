#pragma once

#include "base/currency/currency_convertor.h"
#include "base/presenter/page_loader.h"
#include "base/records/currency.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Database;
class UserSession;

// What the currency management page shows of the currency list service.
class ICurrencyManageView
{
public:
    virtual ~ICurrencyManageView() = default;
    // A list to show (none: keep what is shown); `finished` is true when this delivery ends the
    // refresh under way.
    virtual void onGetCurrencyList(const std::optional<QList<Currency>> &list, bool finished) = 0;
    // The currencies that the newest search found, in table order.
    virtual void onSearch(const QList<Currency> &list) = 0;
};

// What a fetch of the server's currency list gave.
struct CurrencyListAnswer
{
    // The server's whole list as stored, in list order; none when the fetch failed.
    std::optional<QList<Currency>> list;
    // Without a list: the text to show (the server's message, or "Load Error!").
    QString failure;
};

// The contract of the currency list service.
class CurrencyManagePresenter
{
public:
    virtual ~CurrencyManagePresenter() = default;
    virtual bool needRefresh() const = 0;
    virtual QList<Currency> loadFromDB() const = 0;
    virtual QList<Currency> listSelected() const = 0;
    virtual QCoro::Task<std::optional<QList<Currency>>> loadFromAPI() const = 0;
    virtual QCoro::Task<> startRefresh(bool force) = 0;
    virtual void search(const QString &text) = 0;
    virtual bool setSelect(const Currency &currency) = 0;
};

// The currency list service behind the management page and the currency pickers: keeps the local
// currency table fresh from the server (at most every 30 minutes unless forced or the table is
// empty), orders lists with the selected currencies first, searches the table and stores the
// user's selection marks. The marks ("iscommon" 1 selected, -1 deselected by the user) live in
// the local table only: they are never sent, and every refresh keeps them.
//
// Created with the page as its view, or without one (the pickers). Deliveries and search results
// reach the view only while the presenter lives; the page owns it, so nothing reaches a closed
// page. The database is the application's unless one is given.
class CurrencyManagePresenterImpl : public QObject, public CurrencyManagePresenter
{
public:
    explicit CurrencyManagePresenterImpl(UserSession &session, ICurrencyManageView *view = nullptr,
        Database *db = nullptr, QObject *parent = nullptr);

    // The list is due: no stamp "currency_list_refresh" for the signed-in user, or more than 30
    // minutes old (exactly 30 minutes is not yet due).
    static bool needRefreshData();
    // Selected currencies ("iscommon" 1) first, then by code as plain text.
    static void sortList(QList<Currency> &list);
    // The server's whole list, stored (marks kept) and stamped, in list order; none when the
    // fetch failed or the list could not be stored (reported; nothing stamped). Touches no
    // presenter, so its callers may be gone when it ends.
    static QCoro::Task<std::optional<QList<Currency>>> fetchList(
        UserSession &session, QString userId, Database *db);
    // The same fetch, with the text to show when it failed.
    static QCoro::Task<CurrencyListAnswer> fetchAnswer(
        UserSession &session, QString userId, Database *db);

    // Why a list of currencies shows none: none while it shows some or loads; a search result
    // that is empty matches nothing; else signed out (the list comes from the service, which
    // needs a signed-in user), the failure, or nothing yet.
    static EmptyReason emptyReasonOf(const LoadState &state, bool hasRows, bool searchShown);

    // The load of the list as the view shows it: busy while a fetch runs, failed with the text
    // to show when the last fetch failed. Idle until the first refresh.
    StateHolder<LoadState> loadState;

    bool needRefresh() const override { return needRefreshData(); }
    // The currencies of type 1 in list order.
    QList<Currency> loadFromDB() const override;
    // The selected currencies in list order.
    QList<Currency> listSelected() const override;
    QCoro::Task<std::optional<QList<Currency>>> loadFromAPI() const override;
    // Delivers the local list (unless forced) with `finished` = not due, then, when due, the
    // fetched list (none after a failure) with `finished` true. The task ends with the final
    // delivery (at once when nothing is fetched), also when the presenter is gone by then.
    QCoro::Task<> startRefresh(bool force) override;
    // Searches the table for `text` (trimmed, not empty) on the next turn of the event loop; only
    // the newest search reaches `onSearch`, and the same text is not searched again while its
    // result is shown. A failed search is reported with the toast "Load Error!".
    void search(const QString &text) override;
    // The view went back to the full list: the next search runs even for the same text, and a
    // search still waiting for its turn is dropped.
    void endSearch();
    // Stores the currency's selection mark (that column only, so prices fetched meanwhile stay);
    // false when no row was changed.
    bool setSelect(const Currency &currency) override;
    // The user flipped the currency's switch: its mark is stored (a failure is reported with the
    // toast "Load Error!") and the open pickers are told ("currency.select_change").
    void saveSelection(const Currency &currency);

    // The prices the view shows: those of `list`, and the base currency `baseCode` from its
    // stored row when the list lacks it, since every price is over the base currency's.
    void setPrices(const QList<Currency> &list, const QString &baseCode);
    // The price of `code` in the base currency, from the prices set last.
    double priceOf(const QString &code) const;

private:
    static QCoro::Task<> nothingToFetch();
    static QCoro::Task<> fetchAndDeliver(QPointer<CurrencyManagePresenterImpl> self,
        UserSession &session, QString userId, Database *db);
    void deliver(const std::optional<QList<Currency>> &list, bool finished);
    void fetchEnded(const CurrencyListAnswer &answer);

    UserSession &session_;
    ICurrencyManageView *view_;
    Database *db_;
    std::optional<QString> lastSearch_;
    int fetching_ = 0;
    CurrencyPriceMap prices_;
    // Runs the searches.
    PageLoader loader_ { QStringLiteral("CurrencyManagePresenterImpl") };
};
