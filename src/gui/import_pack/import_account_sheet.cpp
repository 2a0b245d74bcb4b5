/*
 * Lists accounts as account rows in a scroll area and hands the chosen one to a callback. The rows
 * are built once from items(), in buildListWidget(), and both a row tap and the base sheet's item
 * tap end in choose(). The size hint shrinks the sheet to its content.
 */
#include "gui/import_pack/import_account_sheet.h"

#include "base/intl/s.h"
#include "gui/asset/asset_item_widget.h"

#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

ImportAccountSheet::ImportAccountSheet(
    QList<Asset> assets, std::function<void(const Asset &)> onChosen, QWidget *parent)
    : AbsListSheet<Asset>(
        { .title = S::current().import_choose_linked_account() }, std::move(assets), parent)
    , onChosen_(std::move(onChosen))
{ }

// With 3 accounts, 0 to 2 pass and -1 or 3 does nothing. The callback is tested too, as calling an
// empty std::function throws.
void ImportAccountSheet::choose(int index)
{
    if (index >= 0 && index < items().size() && onChosen_)
        onChosen_(items().at(index));
}

QSize ImportAccountSheet::sizeHint() const
{
    const QSize full = AbsListSheet<Asset>::sizeHint();
    if (!layout())
        return full;
    // The smaller height wins: content of 300 against a base hint of 480 gives 300, while content
    // of 700 gives 480 and the rows scroll.
    return { full.width(), std::min(layout()->sizeHint().height(), full.height()) };
}

QWidget *ImportAccountSheet::buildListWidget()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows lie on the sheet's own surface.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    for (int i = 0; i < items().size(); ++i) {
        // The flag is changed on a copy. The tap passes the index, so the callback gets the
        // untouched account from items().
        Asset shown = items().at(i);
        shown.isLastInGroup = false;
        auto *row
            = new AssetItemWidget(shown, { .onTap = [this, i](const Asset &) { choose(i); } });
        row->setObjectName(QStringLiteral("asset_%1").arg(shown.assetId));
        column->addWidget(row);
    }
    // The stretch takes the spare height and keeps a short list at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

ListSheetRow ImportAccountSheet::buildItem(const Asset &item, int) const
{
    // The rows are the account widgets of the list; the model's rows are not shown.
    ListSheetRow row;
    row.title = item.name;
    return row;
}

void ImportAccountSheet::onItemTapped(const Asset &, int index)
{
    choose(index);
}
