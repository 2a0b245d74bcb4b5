#include "gui/kit/simple_option_list_sheet.h"

SimpleOptionListSheet::SimpleOptionListSheet(
    QStringList options, SimpleOptionListArgs args, QWidget *parent)
    : AbsListSheet<QString>(
        { .shrinkWrap = true, .subTitle = args.subTitle, .title = args.title }, options, parent)
    , options_(std::move(options))
    , args_(std::move(args))
{ }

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
    if (args_.itemBuilder)
        return args_.itemBuilder(index);
    ListSheetRow row;
    row.dividerTop = true;
    row.title = item;
    if (index < args_.hints.size())
        row.subtitle = args_.hints.at(index);
    if (!args_.iconUrls.isEmpty() && index < args_.iconUrls.size()) {
        row.leadingUrl = args_.iconUrls.at(index);
        row.leadingSize = args_.iconSize;
    }
    row.checked = index == args_.selectedIndex;
    return row;
}

void SimpleOptionListSheet::onItemTapped(const QString &item, int index)
{
    if (args_.onSelected)
        args_.onSelected(index, item);
}
