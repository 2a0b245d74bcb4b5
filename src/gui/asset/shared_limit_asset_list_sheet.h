#pragma once

#include "base/records/asset.h"
#include "gui/kit/abs_list_sheet.h"

// The cards that share one credit limit, opened from "Limit(shared)" of a card's detail page:
// titled "Shared-Limit Credit Cards", the main card first, each as the credit-card account row
// with its hidden label and without a tap action. The list is given; the sheet loads nothing.
class SharedLimitAssetListSheet : public AbsListSheet<Asset>
{
    Q_OBJECT
public:
    explicit SharedLimitAssetListSheet(QList<Asset> cards, QWidget *parent = nullptr);

    // Opens the sheet over `context`; completes when it has closed.
    static QCoro::Task<> show(QWidget *context, QList<Asset> cards);

protected:
    QWidget *buildListWidget() override;
    List loadFromDB() override { return items(); }
    bool needRefresh(const List &) override { return false; }
    QCoro::Task<List> loadFromAPI() override { co_return std::nullopt; }
    ListSheetRow buildItem(const Asset &item, int index) const override;
};
