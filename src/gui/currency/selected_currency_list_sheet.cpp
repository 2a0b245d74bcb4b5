#include "gui/currency/selected_currency_list_sheet.h"

#include "base/config/base_currency_provider.h"
#include "base/currency/currency_manage_presenter.h"
#include "base/database/currency_dao.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/currency/currency_simple_item_widget.h"

namespace {

// The server's list is fetched (and stored) for the prices; the sheet always shows the stored
// selection.
QCoro::Task<std::optional<QList<Currency>>> fetchThenListSelected(QString userId, Database *db)
{
    co_await CurrencyManagePresenterImpl::fetchList(userId, db);
    QList<Currency> selected = CurrencyDao(db).listSelected();
    CurrencyManagePresenterImpl::sortList(selected);
    co_return selected;
}

} // namespace

SelectedCurrencyListSheet::SelectedCurrencyListSheet(const QString &title,
    std::function<void(const Currency &)> onSelected, Database *db, QWidget *parent)
    : AbsListSheet<Currency>({ .title = title }, std::nullopt, parent)
    , onSelected_(std::move(onSelected))
    , db_(db)
    , presenter_(new CurrencyManagePresenterImpl(nullptr, db, this))
{ }

BaseState::EventMap SelectedCurrencyListSheet::initEventBus()
{
    return { { kEventCurrencySelectChange, [this](const QVariant &) { loadData(); } } };
}

void SelectedCurrencyListSheet::onStart()
{
    AbsListSheet<Currency>::onStart();
    baseCurrencyProvider().watch(baseCurrencyUserKey(), this, [this](const QString &code) {
        if (code == base_)
            return;
        base_ = code;
        rebuildPrices();
    });
}

QCoro::Task<SelectedCurrencyListSheet::List> SelectedCurrencyListSheet::loadFromDB()
{
    co_return presenter_->listSelected();
}

QCoro::Task<bool> SelectedCurrencyListSheet::needRefresh(List)
{
    co_return CurrencyManagePresenterImpl::needRefreshData();
}

QCoro::Task<SelectedCurrencyListSheet::List> SelectedCurrencyListSheet::loadFromAPI()
{
    return fetchThenListSelected(CurrencyConvertor::requestUserId(), db_);
}

void SelectedCurrencyListSheet::onGetData(const List &list)
{
    if (list) {
        priceMap_.clear();
        for (const Currency &currency : *list)
            priceMap_.insert(currency.symbol, currency);
        rebuildPrices();
    }
    AbsListSheet<Currency>::onGetData(list);
}

void SelectedCurrencyListSheet::rebuildPrices()
{
    // Every price is over the base currency's stored price, selected or not.
    if (!base_.isEmpty() && !priceMap_.contains(base_)) {
        try {
            priceMap_.insert(base_, CurrencyDao(db_).findById(base_));
        } catch (const std::exception &e) {
            HandledErrors::report(
                QStringLiteral("base currency row not read: ") + QString::fromUtf8(e.what()));
        }
    }
    refreshRows();
}

double SelectedCurrencyListSheet::priceOf(const QString &code) const
{
    return CurrencyConvertor::getCurrencyPrice(&priceMap_, code);
}

QList<ActionItem> SelectedCurrencyListSheet::buildActions()
{
    return { ActionItem { .onPressed = [this] { CurrencyManagePage::show(this, db_); },
        .text = S::current().common_manage() } };
}

ListSheetRow SelectedCurrencyListSheet::buildItem(const Currency &item, int) const
{
    return CurrencySimpleItemWidget::row(item, priceOf(item.symbol), base_, this);
}

void SelectedCurrencyListSheet::onItemTapped(const Currency &item, int)
{
    if (onSelected_)
        onSelected_(item);
}
