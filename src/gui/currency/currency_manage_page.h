#pragma once

#include "base/currency/currency_convertor.h"
#include "base/currency/currency_manage_presenter.h"
#include "gui/kit/refresh_button.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class BaseCurrencyWidget;
class CurrencyManageListView;
class Database;
class EmptyListHintWidget;
class NXAppBar;
class NXRefreshAppBarButton;
class NXRefreshIndicator;
class QLabel;
class QScrollArea;
class SearchWidgetInList;
class UserSession;

// Every currency with its price in the base currency: the user searches them, selects those he
// records bills in (the switch of each row; stored here only, never sent), changes the base
// currency (the block at the top) and refreshes the list from the server (the app bar's button
// or a pull). The first refresh reads the local table and fetches only when it is empty or older
// than 30 minutes; every later one fetches at once. A list without currencies says why: none
// found for the search, signed out (the list comes from the service), the fetch failed (with its
// message and "Retry"), or none yet (with "Refresh"). Registered as "CurrencyManagePage" (the
// link "open_currency").
class CurrencyManagePage : public BasePage
{
    Q_OBJECT
public:
    // `asDialog`: the page is shown as a dialog and its bar closes it with a close icon.
    // `session`: the signed-in user the currencies are fetched for and whose base currency the
    // block at the top changes.
    explicit CurrencyManagePage(UserSession &session, Database *db = nullptr, bool asDialog = false,
        QWidget *parent = nullptr);
    ~CurrencyManagePage() override;

    // Opens the page over `context`: a dialog on the desktop layout, else a page.
    static void show(QWidget *context, UserSession &session, Database *db = nullptr);
    // The address of the help page on multiple currencies.
    static QString helpUrl();

    const QList<Currency> &fullList() const { return fullList_; }
    const QList<Currency> &shownList() const { return shownList_; }
    double priceOf(const QString &code) const;
    // True until the first refresh has started.
    bool isFirstLoad() const { return firstLoad_; }

    NXAppBar *appBar() const { return bar_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QWidget *helpButton() const { return help_; }
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    SearchWidgetInList *searchRow() const { return search_; }
    BaseCurrencyWidget *baseCurrencyBlock() const { return base_; }
    CurrencyManageListView *listView() const { return list_; }
    // Under the list while it shows no currency: why (hidden while it loads).
    EmptyListHintWidget *emptyView() const { return empty_; }
    QScrollArea *scrollArea() const { return scroll_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    // A refresh as the button and the pull start it; the task ends with the load.
    QCoro::Task<> startRefresh();
    // A search for the field's text (trimmed); an empty text shows the full list again.
    void doSearch(const QString &text);
    // Flips the selection of the shown row `index`, stores it and tells the open pickers.
    void toggleSelected(int index);

protected:
    void onStart() override;
    void retranslate() override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A list from the presenter replaces both lists; the text stays in the search field.
    void showList(const QList<Currency> &list);
    void showFound(const std::optional<QList<Currency>> &found);
    void showRows();
    void showEmpty();
    void rebuildPrices();

    bool asDialog_;
    CurrencyManagePresenter *presenter_;
    QList<Currency> fullList_;
    QList<Currency> shownList_;
    // The shown list is the result of a search for `searchText_`.
    bool searchShown_ = false;
    QString searchText_;
    QString baseCode_;
    bool firstLoad_ = true;

    NXAppBar *bar_ = nullptr;
    QPointer<NXRefreshAppBarButton> refresh_;
    QWidget *help_ = nullptr;
    NXRefreshIndicator *indicator_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    BaseCurrencyWidget *base_ = nullptr;
    QLabel *groupTitle_ = nullptr;
    QLabel *groupHint_ = nullptr;
    SearchWidgetInList *search_ = nullptr;
    CurrencyManageListView *list_ = nullptr;
    EmptyListHintWidget *empty_ = nullptr;
};
