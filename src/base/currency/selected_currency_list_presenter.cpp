/*
 * Keeps a price map derived from two inputs, the held list and the base currency. They can be set
 * in either order, because setPrices and setBaseCurrency each rebuild the whole map from both, and
 * priceOf only looks it up.
 */
#include "base/currency/selected_currency_list_presenter.h"

#include "base/currency/currency_manage_presenter.h"
#include "base/database/currency_dao.h"
#include "base/utils/handled_errors.h"

SelectedCurrencyListPresenter::SelectedCurrencyListPresenter(Database *db)
    : db_(db)
{ }

QList<Currency> SelectedCurrencyListPresenter::listSelected() const
{
    QList<Currency> selected = CurrencyDao(db_).listSelected();
    CurrencyManagePresenter::sortList(selected);
    return selected;
}

bool SelectedCurrencyListPresenter::needRefresh()
{
    return CurrencyManagePresenter::needRefreshData();
}

QCoro::Task<std::optional<QList<Currency>>> SelectedCurrencyListPresenter::fetchThenListSelected(
    UserSession &session, QString userId, Database *db)
{
    // The result is dropped on purpose: fetchList has already stored it, and the selection is read
    // back from the table, so a fetch that gave none still ends in the stored rows.
    co_await CurrencyManagePresenter::fetchList(session, userId, db);
    co_return SelectedCurrencyListPresenter(db).listSelected();
}

void SelectedCurrencyListPresenter::setPrices(const QList<Currency> &list)
{
    list_ = list;
    priceMap_ = CurrencyConvertor::listPrices(list_, base_, db_);
}

bool SelectedCurrencyListPresenter::setBaseCurrency(const QString &code)
{
    // The base is empty until one is set, so an empty code given first also counts as unchanged.
    if (code == base_)
        return false;
    base_ = code;
    priceMap_ = CurrencyConvertor::listPrices(list_, base_, db_);
    return true;
}

double SelectedCurrencyListPresenter::priceOf(const QString &code) const
{
    return CurrencyConvertor::getCurrencyPrice(&priceMap_, code);
}
