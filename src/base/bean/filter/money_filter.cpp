/*
 * Joins the two bounds into one text, minimum first.
 */
#include "bean/filter/money_filter.h"

#include "utils/functions.h"

QString MoneyFilter::getValue() const
{
    return doubleToString(min) + QLatin1Char(',') + doubleToString(max);
}
