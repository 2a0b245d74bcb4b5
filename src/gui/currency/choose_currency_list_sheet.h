#pragma once

#include "base/records/currency.h"
#include "base/utils/empty_reason.h"
#include "gui/kit/abs_list_sheet.h"

#include <QPointer>

#include <functional>

class CurrencyManagePresenter;
class Database;
class EmptyListHintWidget;
class UserSession;

// Every currency of the local table (type 1, selected ones first), without prices: the choice of
// the base currency. Fetches the server's list when the local one is due (30 minutes). Hands the
// tapped currency to `onSelected`; the opener closes the sheet.
//
// Without currencies the sheet says why once it has loaded: signed out (the list comes from the
// service; "Log In" closes the sheet and opens the sign-in), the fetch failed (its message and
// "Retry"), or none yet ("Refresh"); the last two fetch at once, whatever the 30 minutes say.
class ChooseCurrencyListSheet : public AbsListSheet<Currency>
{
    Q_OBJECT
public:
    // `session`: the signed-in user the currencies are fetched for.
    ChooseCurrencyListSheet(const QString &title, std::function<void(const Currency &)> onSelected,
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    // The empty view (null until the sheet is built).
    EmptyListHintWidget *emptyView() const { return empty_; }
    // Loads again with a fetch from the server (the empty view's Retry and Refresh).
    void reloadFromServer();

protected:
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Currency &item, int index) const override;
    void onItemTapped(const Currency &item, int index) override;
    QWidget *buildEmptyPlaceHolder() override;
    bool showsEmptyPlaceHolder() const override;
    void retranslate() override;

private:
    EmptyReason emptyReason() const;
    static QCoro::Task<List> fetch(
        QPointer<ChooseCurrencyListSheet> self, UserSession &session, QString userId, Database *db);
    void showEmpty();

    std::function<void(const Currency &)> onSelected_;
    UserSession &session_;
    Database *db_;
    CurrencyManagePresenter *presenter_;
    EmptyListHintWidget *empty_ = nullptr;
    // The text of the last fetch's failure; null after a fetch that worked.
    QString failure_;
    // The next load fetches whatever the 30 minutes say.
    bool forceFetch_ = false;
};
