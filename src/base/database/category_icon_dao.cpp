/*
 * Loads the icon catalogue by ascending id and replaces it whole through the base class's save.
 */
#include "base/database/category_icon_dao.h"

QList<CategoryIcon> CategoryIconDao::getAll()
{
    const std::vector<CategoryIcon> icons = listAll({}, { { "id", true } });
    return QList<CategoryIcon>(icons.begin(), icons.end());
}

void CategoryIconDao::saveNewList(const QList<CategoryIcon> &icons)
{
    saveAll(icons, true);
}
