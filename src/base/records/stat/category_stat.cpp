/*
 * Gives a category's totals a title and a one-line text, both usable without a category. The value
 * in the text is the total spend, even when the holder has only income.
 */
#include "base/records/stat/category_stat.h"

QString CategoryStat::title() const
{
    if (!cateName || cateName->name.isNull())
        return QStringLiteral("");
    return cateName->name;
}

QString CategoryStat::toString() const
{
    const QString id
        = cateName && cateName->id ? QString::number(*cateName->id) : QStringLiteral("null");
    return QStringLiteral("cateName=") + (cateName ? cateName->toString() : QStringLiteral("null"))
        + QStringLiteral(" cateId=") + id + QStringLiteral(" value=")
        + QString::number(statSet.totalSpend());
}
