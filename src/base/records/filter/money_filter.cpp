/*
 * Joins the bounds as "min,max", so the default range gives "-1.0,-1.0".
 */
#include "base/records/filter/money_filter.h"

#include "base/utils/functions.h"

QString MoneyFilter::getValue() const
{
    return doubleToString(min) + QLatin1Char(',') + doubleToString(max);
}
