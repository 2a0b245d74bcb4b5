/*
 * Fills a list sheet with the import sources fetched from the server and passes a tapped one to
 * its opener. The base class drives the loading: `loadFromDB` offers nothing, `needRefresh` asks
 * for a fetch, and `loadFromAPI` delivers the rows that `buildItem` describes.
 */
#include "gui/import_pack/import_platform_list_sheet.h"

#include "base/intl/s.h"
#include "base/network/api/import_api.h"

ImportPlatformListSheet::ImportPlatformListSheet(const QString &title, const QString &userId,
    std::function<void(const ImportPlatform &)> onPick, QWidget *parent)
    : AbsListSheet<ImportPlatform>(
        { .emptyHint = S::current().common_no_data(), .shrinkWrap = true, .title = title },
        std::nullopt, parent)
    , userId_(userId)
    , onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("ImportPlatformListSheet"));
}

ImportPlatformListSheet::List ImportPlatformListSheet::loadFromDB()
{
    return std::nullopt;
}

bool ImportPlatformListSheet::needRefresh(const List &)
{
    return true;
}

QCoro::Task<ImportPlatformListSheet::List> ImportPlatformListSheet::loadFromAPI()
{
    const QString userId = userId_;
    const ApiResult<QList<ImportPlatform>> result = co_await ImportAPI::platforms(userId);
    // A failed request and a success without data both become an empty list, so the sheet shows
    // its empty hint.
    if (!result.isSuccess())
        co_return QList<ImportPlatform>();
    co_return result.data.value_or(QList<ImportPlatform>());
}

ListSheetRow ImportPlatformListSheet::buildItem(const ImportPlatform &item, int) const
{
    ListSheetRow row;
    row.dividerTop = true;
    row.title = item.name;
    row.leadingSize = 24;
    if (!item.icon.isEmpty())
        row.leadingUrl = item.icon;
    else
        row.leadingGlyph = QStringLiteral("description");
    return row;
}

void ImportPlatformListSheet::onItemTapped(const ImportPlatform &item, int)
{
    // Calling an empty `std::function` throws, hence the test.
    if (onPick_)
        onPick_(item);
}
