/*
 * Lists the book types and hands the tapped one to the opener. `startLoad` gives the base sheet
 * the ways to read, fetch and store the list, and `buildItem` turns each type into a row. The
 * sheet keeps no choice of its own.
 */
#include "gui/book/choose_book_type_sheet.h"

#include "base/book/book_type_cover_lists.h"
#include "base/book/user_session.h"
#include "base/network/api/book_api.h"
#include "gui/theme/app_theme.h"

ChooseBookTypeSheet::ChooseBookTypeSheet(QString title,
    std::function<void(const BookType &)> onChoose, UserSession &session, Database *db,
    QWidget *parent)
    : AbsListSheet<BookType>({ .title = std::move(title) }, std::nullopt, parent)
    , onChoose_(std::move(onChoose))
    , session_(session)
    , db_(db)
{
    setObjectName(QStringLiteral("chooseBookTypeSheet"));
}

void ChooseBookTypeSheet::startLoad()
{
    namespace Lists = BookTypeCoverLists;
    // The steps capture the database pointer, not the sheet. `asker()` is taken when the load
    // starts, so the answer is tied to the user of that moment.
    refreshStored({
        .read = [db = db_] { return Lists::loadLocalTypes(db); },
        .remote = [] { return BookAPI::typeList(); },
        // A type the server no longer lists stays stored: the sheet shows the server's list.
        .storeGiving
        = [db = db_](const QList<BookType> &answer) { return Lists::storeTypes(answer, db); },
        .stampKey = QString::fromLatin1(Lists::kTypeStampKey),
        .spanMs = Lists::kTypeRefreshMs,
        .askedBy = session_.asker(),
        .what = "book types",
    });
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
    // Without a callback a tap has no effect.
    if (onChoose_)
        onChoose_(item);
}
