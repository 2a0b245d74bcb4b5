/*
 * Picks a unit word by count; 0 takes `many`.
 */
#include "base/intl/count_unit.h"

QString countUnit(qint64 count, const QString &many, const QString &one)
{
    return count == 1 || count == -1 ? one : many;
}
