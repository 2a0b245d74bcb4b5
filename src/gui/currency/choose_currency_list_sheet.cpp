#include "gui/currency/choose_currency_list_sheet.h"

#include "base/currency/currency_convertor.h"
#include "base/currency/currency_manage_presenter.h"
#include "gui/currency/currency_simple_item_widget.h"

ChooseCurrencyListSheet::ChooseCurrencyListSheet(const QString &title,
    std::function<void(const Currency &)> onSelected, Database *db, QWidget *parent)
    : AbsListSheet<Currency>({ .title = title }, std::nullopt, parent)
    , onSelected_(std::move(onSelected))
    , db_(db)
    , presenter_(new CurrencyManagePresenterImpl(nullptr, db, this))
{ }

QCoro::Task<ChooseCurrencyListSheet::List> ChooseCurrencyListSheet::loadFromDB()
{
    co_return presenter_->loadFromDB();
}

QCoro::Task<bool> ChooseCurrencyListSheet::needRefresh(List)
{
    co_return CurrencyManagePresenterImpl::needRefreshData();
}

QCoro::Task<ChooseCurrencyListSheet::List> ChooseCurrencyListSheet::loadFromAPI()
{
    // A static step: the sheet may be closed when the answer comes.
    return CurrencyManagePresenterImpl::fetchList(CurrencyConvertor::requestUserId(), db_);
}

ListSheetRow ChooseCurrencyListSheet::buildItem(const Currency &item, int) const
{
    return CurrencySimpleItemWidget::row(item, std::nullopt, QString(), this);
}

void ChooseCurrencyListSheet::onItemTapped(const Currency &item, int)
{
    if (onSelected_)
        onSelected_(item);
}
