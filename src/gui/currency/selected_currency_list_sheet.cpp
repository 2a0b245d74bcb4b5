/*
 * Shows the stored currency selection, with the presenter holding the prices and the base currency
 * that the rows read. A list that reaches onGetData() becomes the presenter's price source before
 * the base class handles it, and buildItem() then asks the presenter for each figure. A selection
 * event loads everything again, while a new base currency only redraws the rows.
 */
#include "gui/currency/selected_currency_list_sheet.h"

#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/currency/currency_simple_item_widget.h"

// `session` is kept as a reference and used by later loads and the Manage action, so it must
// outlive the sheet.
SelectedCurrencyListSheet::SelectedCurrencyListSheet(const QString &title,
    std::function<void(const Currency &)> onSelected, UserSession &session, Database *db,
    QWidget *parent)
    : AbsListSheet<Currency>({ .title = title }, std::nullopt, parent)
    , onSelected_(std::move(onSelected))
    , session_(session)
    , db_(db)
    , presenter_(db)
{ }

BaseState::EventMap SelectedCurrencyListSheet::initEventBus()
{
    return { onEvent(kEventCurrencySelectChange, [this] { loadData(); }) };
}

void SelectedCurrencyListSheet::onStart()
{
    AbsListSheet<Currency>::onStart();
    // No load is needed here: the presenter works from the prices it already holds, and rows are
    // redrawn only when it returns true for the new code.
    baseCurrencyProvider().watch(baseCurrencyUserKey(), this, [this](const QString &code) {
        if (presenter_.setBaseCurrency(code))
            refreshRows();
    });
}

SelectedCurrencyListSheet::List SelectedCurrencyListSheet::loadFromDB()
{
    return presenter_.listSelected();
}

bool SelectedCurrencyListSheet::needRefresh(const List &)
{
    return SelectedCurrencyListPresenter::needRefresh();
}

QCoro::Task<SelectedCurrencyListSheet::List> SelectedCurrencyListSheet::loadFromAPI()
{
    // The server's list is fetched (and stored) for the prices; the sheet always shows the
    // stored selection.
    return SelectedCurrencyListPresenter::fetchThenListSelected(session_, session_.userId(), db_);
}

void SelectedCurrencyListSheet::onGetData(const List &list)
{
    // A missing list leaves the earlier prices in place but still goes to the base class. Prices
    // are set first so that rows built from the new list don't read the old ones.
    if (list) {
        presenter_.setPrices(*list);
        refreshRows();
    }
    AbsListSheet<Currency>::onGetData(list);
}

double SelectedCurrencyListSheet::priceOf(const QString &code) const
{
    return presenter_.priceOf(code);
}

QList<ActionItem> SelectedCurrencyListSheet::buildActions()
{
    return { ActionItem { .onPressed = [this] { CurrencyManagePage::show(this, session_, db_); },
        .text = S::current().common_manage() } };
}

ListSheetRow SelectedCurrencyListSheet::buildItem(const Currency &item, int) const
{
    return CurrencySimpleItemWidget::row(
        item, priceOf(item.symbol), presenter_.baseCurrency(), this);
}

void SelectedCurrencyListSheet::onItemTapped(const Currency &item, int)
{
    if (onSelected_)
        onSelected_(item);
}
