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
    CurrencyManagePresenterImpl::sortList(selected);
    return selected;
}

bool SelectedCurrencyListPresenter::needRefresh()
{
    return CurrencyManagePresenterImpl::needRefreshData();
}

QCoro::Task<std::optional<QList<Currency>>> SelectedCurrencyListPresenter::fetchThenListSelected(
    QString userId, Database *db)
{
    co_await CurrencyManagePresenterImpl::fetchList(userId, db);
    co_return SelectedCurrencyListPresenter(db).listSelected();
}

void SelectedCurrencyListPresenter::setPrices(const QList<Currency> &list)
{
    priceMap_.clear();
    for (const Currency &currency : list)
        priceMap_.insert(currency.symbol, currency);
    addBaseRow();
}

bool SelectedCurrencyListPresenter::setBaseCurrency(const QString &code)
{
    if (code == base_)
        return false;
    base_ = code;
    addBaseRow();
    return true;
}

double SelectedCurrencyListPresenter::priceOf(const QString &code) const
{
    return CurrencyConvertor::getCurrencyPrice(&priceMap_, code);
}

void SelectedCurrencyListPresenter::addBaseRow()
{
    if (base_.isEmpty() || priceMap_.contains(base_))
        return;
    try {
        priceMap_.insert(base_, CurrencyDao(db_).findById(base_));
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("base currency row not read: ") + QString::fromUtf8(e.what()));
    }
}
