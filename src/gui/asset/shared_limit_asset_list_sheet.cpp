/*
 * Shows a list of cards in a scrolling sheet, drawing them with the asset row widget instead of
 * plain list rows. show() builds the sheet and waits on it.
 */
#include "gui/asset/shared_limit_asset_list_sheet.h"

#include "base/intl/s.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/navigation/navigator.h"

#include <QScrollArea>
#include <QVBoxLayout>

SharedLimitAssetListSheet::SharedLimitAssetListSheet(QList<Asset> cards, QWidget *parent)
    : AbsListSheet<Asset>({ .title = S::current().account_credit_limit_shared_list_title() },
        std::move(cards), parent)
{ }

QWidget *SharedLimitAssetListSheet::buildListWidget()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(0);
    for (qsizetype i = 0; i < items().size(); ++i) {
        // A copy, because the flag set next belongs to this display and must not change the
        // sheet's own items.
        Asset card = items().at(i);
        card.isLastInGroup = i == items().size() - 1; // one card: the last row rounded
        column->addWidget(new AssetItemWidget(card, AssetRowActions {}));
    }
    // Keeps a short list at the top instead of spreading its rows.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Gives just the name; buildListWidget() makes its rows without calling this.
ListSheetRow SharedLimitAssetListSheet::buildItem(const Asset &item, int) const
{
    ListSheetRow row;
    row.title = item.name;
    return row;
}

QCoro::Task<> SharedLimitAssetListSheet::show(QWidget *context, QList<Asset> cards)
{
    co_await showSheet(context, new SharedLimitAssetListSheet(std::move(cards)));
}
