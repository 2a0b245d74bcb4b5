/*
 * Keeps -1 and concrete types apart: in a multiple-choice filter, {-1} plus 0 and then 1 becomes
 * {0, 1}, written "0,1", and adding -1 returns it to {-1}.
 */
#include "base/records/filter/types_filter.h"

#include <QStringList>

void TypesFilter::add(int type)
{
    if (single_ || type == -1)
        types_.clear();
    else
        types_.removeAll(-1);
    if (!types_.contains(type))
        types_.append(type);
}

void TypesFilter::copy(const TypesFilter *other)
{
    types_ = other ? other->types_ : QList<int>();
}

QString TypesFilter::getValue() const
{
    QStringList parts;
    for (const int t : types_)
        parts.append(QString::number(t));
    return parts.join(QLatin1Char(','));
}
