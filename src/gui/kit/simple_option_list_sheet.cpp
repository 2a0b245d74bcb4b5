/*
 * Shows a fixed list of strings through the base list sheet, one row per string. The strings given
 * at construction are all the data: the first load returns them, and no refresh or remote result
 * replaces them. The arguments decide how a row looks and who hears of a tap.
 */
#include "gui/kit/simple_option_list_sheet.h"

#include "gui/kit/network_image_cache.h"

// The base class is initialised before the members, so it reads `options` and `args` while they
// are still whole; they are moved only after that.
SimpleOptionListSheet::SimpleOptionListSheet(
    QStringList options, SimpleOptionListArgs args, QWidget *parent)
    : AbsListSheet<QString>({ .closeButton = args.closeButton,
                                .shrinkWrap = true,
                                .subTitle = args.subTitle,
                                .title = args.title },
        options, parent)
    , options_(std::move(options))
    , args_(std::move(args))
{
    if (!args_.leaveOutFailedIcons)
        return;
    // A row without its box may wrap its hint onto fewer lines: the rows are measured again. On
    // the next turn, since a picture can fail while the list paints its rows.
    connect(
        &NetworkImageCache::instance(), &NetworkImageCache::imageReady, this,
        [this](const QString &address) {
            // Pictures that loaded, or that belong to other views, leave the layout as it is.
            if (isStarted() && args_.iconUrls.contains(address)
                && NetworkImageCache::instance().failed(address))
                refreshRows();
        },
        Qt::QueuedConnection);
}

SimpleOptionListSheet::List SimpleOptionListSheet::loadFromDB()
{
    return options_;
}

bool SimpleOptionListSheet::needRefresh(const List &)
{
    return false;
}

QCoro::Task<SimpleOptionListSheet::List> SimpleOptionListSheet::loadFromAPI()
{
    co_return std::nullopt;
}

ListSheetRow SimpleOptionListSheet::buildItem(const QString &item, int index) const
{
    // A builder replaces the row entirely: hints, pictures and the check mark below are not added
    // to its result.
    if (args_.itemBuilder)
        return args_.itemBuilder(index);
    ListSheetRow row;
    row.dividerTop = true;
    row.title = item;
    if (index < args_.hints.size())
        row.subtitle = args_.hints.at(index);
    if (!args_.iconUrls.isEmpty() && index < args_.iconUrls.size()) {
        const QString &url = args_.iconUrls.at(index);
        if (!args_.leaveOutFailedIcons || !NetworkImageCache::instance().failed(url)) {
            row.leadingUrl = url;
            row.leadingSize = args_.iconSize;
        }
    }
    row.checked = index == args_.selectedIndex;
    return row;
}

void SimpleOptionListSheet::onItemTapped(const QString &item, int index)
{
    if (args_.onSelected)
        args_.onSelected(index, item);
}
