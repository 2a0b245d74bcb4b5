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
#include <QString>

#include <optional>

class Database;
class UserSession;

// What a fetch of the server's currency list gave.
struct CurrencyListAnswer
{
    // The server's whole list as stored, in list order; none when the fetch failed.
    std::optional<QList<Currency>> list;
    // Without a list: the text to show (the server's message, or "Load Error!").
    QString failure;
};

// The currency list service behind the management page and the currency pickers: keeps the local
// currency table fresh from the server (at most every 30 minutes unless forced or the table is
// empty), orders lists with the selected currencies first, searches the table and stores the
// user's selection marks. The marks ("iscommon" 1 selected, -1 deselected by the user) live in
// the local table only: they are never sent, and every refresh keeps them.
//
// The page watches `currencies` (the full list), `found` (the newest search's result) and
// `loadState()`; the presenter runs its loads through a `PageLoader`, so nothing reaches a page
// that is gone, and an answer is stored only while the user who asked is still signed in. The
// database is the application's unless one is given.
class CurrencyManagePresenter : public QObject
{
public:
    explicit CurrencyManagePresenter(
        UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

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
    static EmptyReason emptyReasonOf(
        const UserSession &session, const LoadState &state, bool hasRows, bool searchShown);

    // The full list as the page shows it: the stored one, then the server's as stored (the
    // selected currencies first). Replaced at every refresh that gives a list.
    StateHolder<QList<Currency>> currencies;
    // The currencies that the newest search found, in table order; none while no search result
    // is shown.
    StateHolder<std::optional<QList<Currency>>> found;
    // The load of the list: busy while a fetch runs, failed with the text to show (the server's
    // message, or "Load Error!") when the last fetch failed. Idle until the first refresh.
    StateHolder<LoadState> &loadState() { return loader_.state; }
    UserSession &session() const { return session_; }

    // The currencies of type 1 in list order.
    QList<Currency> loadFromDB() const;
    // The selected currencies in list order.
    QList<Currency> listSelected() const;
    // Unless `force`: shows the stored list and fetches only when it is empty or due (a
    // background refresh). `force` (the user's refresh): fetches at once. A fetched list is
    // stored (marks kept), stamped and shown; a failed one leaves the list and the stamp.
    void refresh(bool force);
    // Searches the table for `text` (trimmed, not empty) on the next turn of the event loop; only
    // the newest search reaches `found`, and the same text is not searched again while its
    // result is shown. A failed search is reported with the toast "Load Error!".
    void search(const QString &text);
    // The view went back to the full list: `found` is none, the next search runs even for the
    // same text, and a search still waiting for its turn is dropped.
    void endSearch();
    // Keeps the currency's selection mark as the signed-in user's own choice
    // (`CurrencyDao::saveUserMark`, the shared list is left as the server sent it); false when
    // it was not stored.
    bool setSelect(const Currency &currency);
    // The user flipped the currency's switch: its mark is stored and the open pickers are told
    // ("currency.select_change"); false, with the toast "Load Error!" and nothing told, when the
    // mark could not be stored (the view shows the switch as it was).
    bool saveSelection(const Currency &currency);

    // The prices the view shows: those of `list`, and the base currency `baseCode` from its
    // stored row when the list lacks it, since every price is over the base currency's.
    void setPrices(const QList<Currency> &list, const QString &baseCode);
    // The price of `code` in the base currency, from the prices set last.
    double priceOf(const QString &code) const;

private:
    UserSession &session_;
    Database *db_;
    std::optional<QString> lastSearch_;
    CurrencyPriceMap prices_;
    // Runs the refreshes and the searches.
    PageLoader loader_ { QStringLiteral("CurrencyManagePresenter") };
};
