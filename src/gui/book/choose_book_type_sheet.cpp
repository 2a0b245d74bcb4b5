#include "gui/book/choose_book_type_sheet.h"

#include "base/book/book_type_cover_lists.h"
#include "gui/theme/app_theme.h"

ChooseBookTypeSheet::ChooseBookTypeSheet(
    QString title, std::function<void(const BookType &)> onChoose, Database *db, QWidget *parent)
    : AbsListSheet<BookType>({ .title = std::move(title) }, std::nullopt, parent)
    , onChoose_(std::move(onChoose))
    , db_(db)
{
    setObjectName(QStringLiteral("chooseBookTypeSheet"));
}

ChooseBookTypeSheet::List ChooseBookTypeSheet::loadFromDB()
{
    return BookTypeCoverLists::loadLocalTypes(db_);
}

bool ChooseBookTypeSheet::needRefresh(const List &local)
{
    return BookTypeCoverLists::typesNeedRefresh(local ? local->size() : 0);
}

QCoro::Task<ChooseBookTypeSheet::List> ChooseBookTypeSheet::loadFromAPI()
{
    return BookTypeCoverLists::loadRemoteTypes(db_);
}

ListSheetRow ChooseBookTypeSheet::buildItem(const BookType &item, int) const
{
    return { .dividerTop = true,
        .leadingSize = 32,
        .leadingUrl = item.icon,
        .subtitle = item.desc,
        .title = item.name };
}

void ChooseBookTypeSheet::onItemTapped(const BookType &item, int)
{
    if (onChoose_)
        onChoose_(item);
}
