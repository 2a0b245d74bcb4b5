/*
 * Supplies the icon library from the database or the server and arranges it for the grid. A
 * refresh asks the server, stores the list and returns it, while a separate stamp tells when the
 * next one is due. The refresh does not write that stamp itself; its caller records it. The flat
 * list is turned into groups by a single pass, and the grid's shape is chosen from the window
 * size.
 */
#include "base/category/category_icon_presenter.h"

#include "base/database/category_icon_dao.h"
#include "base/database/db_error.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/category_api.h"
#include "base/utils/handled_errors.h"
#include "base/utils/responsive.h"

#include <QDebug>

namespace {

QCoro::Task<std::optional<QList<CategoryIcon>>> iconRefreshTask(Database *db)
{
    const ApiResult<QList<CategoryIcon>> answer = co_await CategoryAPI::iconList();
    // No value means the request failed, which callers tell apart from an empty library. A success
    // without data counts as an empty library.
    if (!answer.isSuccess())
        co_return std::nullopt;
    QList<CategoryIcon> library = answer.data.value_or(QList<CategoryIcon> {});
    try {
        CategoryIconDao(db).saveNewList(library);
    } catch (const DbError &e) {
        // The answer is still shown; the stored library stays as it was.
        qWarning() << "=====CategoryIconPresenter: library not stored:" << e.what();
        HandledErrors::report(QStringLiteral("CategoryIconPresenter refresh failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
    }
    co_return library;
}

} // namespace

CategoryIconGridShape CategoryIconGridShape::of(QSizeF window)
{
    const bool landscape = Responsive::isLandscape(window);
    const bool mobile = Responsive::isMobile(window);
    // Tested first, since the later cases ask just for orientation and device class and would
    // match a small phone too.
    if (Responsive::isSmallPhone(window))
        return { .columns = 3, .aspect = 1.3, .iconSize = 34, .gridShare = 4, .listShare = 1 };
    if (landscape && !mobile)
        return { .columns = 6, .aspect = 2, .iconSize = 42, .gridShare = 16, .listShare = 1 };
    // Phones in landscape, and portrait windows that are not tablets. What is left for the last
    // return is a tablet in portrait.
    if ((landscape && mobile) || (!landscape && !Responsive::isTablet(window)))
        return { .columns = 4, .aspect = 0.85, .iconSize = 34, .gridShare = 4, .listShare = 1 };
    return { .columns = 4, .aspect = 1.5, .iconSize = 42, .gridShare = 4, .listShare = 1 };
}

CategoryIconPresenter::CategoryIconPresenter(Database *db)
    : db_(db)
{ }

QList<CategoryIcon> CategoryIconPresenter::getAll() const
{
    return CategoryIconDao(db_).getAll();
}

QCoro::Task<std::optional<QList<CategoryIcon>>> CategoryIconPresenter::refresh() const
{
    // The free coroutine gets the database pointer by value, so it doesn't depend on this
    // presenter staying alive while the request runs.
    return iconRefreshTask(db_);
}

bool CategoryIconPresenter::needRefresh()
{
    return isExpired(kStampKey, kRefreshSpanMs);
}

void CategoryIconPresenter::recordRefresh()
{
    recordExpire(kStampKey);
}

QList<CategoryIconGroup> CategoryIconPresenter::buildGroups(const QList<CategoryIcon> &library)
{
    QList<CategoryIconGroup> groups;
    std::optional<CategoryIconGroup> open;
    for (const CategoryIcon &entry : library) {
        if (entry.isGroup()) {
            // A group entry closes the one before it, even if that has no icons. The entries a,
            // G1, b, G2 give a group without a heading holding a, then G1 with b, then an empty
            // G2.
            if (open)
                groups.append(std::move(*open));
            open = CategoryIconGroup { entry, {} };
            continue;
        }
        // Icons ahead of the first group entry are collected under a default-constructed heading
        // instead of being lost.
        if (!open)
            open = CategoryIconGroup {};
        open->icons.append(entry);
    }
    // No further heading follows the last group, so it is added here; an empty library opens none
    // and gives an empty list.
    if (open)
        groups.append(std::move(*open));
    return groups;
}
