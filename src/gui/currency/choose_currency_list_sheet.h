#pragma once

#include "base/records/currency.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>

class CurrencyManagePresenterImpl;
class Database;

// Every currency of the local table (type 1, selected ones first), without prices: the choice of
// the base currency. Fetches the server's list when the local one is due (30 minutes). Hands the
// tapped currency to `onSelected`; the opener closes the sheet.
class ChooseCurrencyListSheet : public AbsListSheet<Currency>
{
    Q_OBJECT
public:
    ChooseCurrencyListSheet(const QString &title, std::function<void(const Currency &)> onSelected,
        Database *db = nullptr, QWidget *parent = nullptr);

protected:
    QCoro::Task<List> loadFromDB() override;
    QCoro::Task<bool> needRefresh(List local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Currency &item, int index) const override;
    void onItemTapped(const Currency &item, int index) override;

private:
    std::function<void(const Currency &)> onSelected_;
    Database *db_;
    CurrencyManagePresenterImpl *presenter_;
};
