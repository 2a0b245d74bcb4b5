#pragma once

#include "base/records/asset.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>

// The import page's linked-account choice: the accounts the chosen source may link, each drawn
// as the account row of the account list (icon, name with its labels, balance; the credit row
// for a card), none marked. A tap hands the account to `onChosen`, which closes the sheet. The
// list is given; the sheet loads nothing and is empty when no account fits.
class ImportAccountSheet : public AbsListSheet<Asset>
{
    Q_OBJECT
public:
    ImportAccountSheet(QList<Asset> assets, std::function<void(const Asset &)> onChosen,
        QWidget *parent = nullptr);

    // Chooses the account of row `index` (out of range: nothing).
    void choose(int index);
    // As tall as the title and the rows, up to the height where the rows scroll.
    QSize sizeHint() const override;

protected:
    QWidget *buildListWidget() override;
    ListSheetRow buildItem(const Asset &item, int index) const override;
    void onItemTapped(const Asset &item, int index) override;

private:
    std::function<void(const Asset &)> onChosen_;
};
