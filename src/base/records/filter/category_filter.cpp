/*
 * Gives the chosen category and the ids text for requests.
 */
#include "base/records/filter/category_filter.h"

#include <QStringList>

CategoryFilter CategoryFilter::newSingle(const Category &category)
{
    CategoryFilter filter(true);
    filter.add(category);
    return filter;
}

std::optional<Category> CategoryFilter::getSingle() const
{
    if (categories_.isEmpty())
        return std::nullopt;
    return categories_.first();
}

QString CategoryFilter::getValue() const
{
    QStringList parts;
    // A category's id is optional, and one without an id is left out: ids 3, none and 8 give
    // "3,8".
    for (const Category &c : categories_)
        if (c.id)
            parts.append(QString::number(*c.id));
    return parts.join(QLatin1Char(','));
}
