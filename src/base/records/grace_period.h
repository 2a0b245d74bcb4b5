#pragma once

#include "base/records/asset.h"

#include <QDate>
#include <QList>

// The interest-free period of one credit card: how many days lie between a purchase made today
// and the repayment date of the statement the purchase falls into (both days counted), and the
// longest such period the card offers (a purchase on the first day of a statement period).
//
// Dates are local calendar dates: a statement day beyond the month's end is the first days of
// the next month (day 31 of April is 1 May), and "N days after the statement" counts calendar
// days, so a daylight-saving change never moves a repayment date.
class GracePeriod
{
public:
    Asset asset;
    int currentDays = 0;
    int maxDays = 0;
    // Shown in the comparison: false when the user left the card out.
    bool enabled = true;

    // The card has what the computation needs: a statement day (1 or more) and a repayment-day
    // text. Cards without them are never listed.
    static bool hasSettings(const CreditInfo &credit);

    // The days from `today` to the repayment date of the statement that a purchase made today
    // falls into, both days counted. 0 for a card without settings.
    static int calculateCurrentGracePeriod(const CreditInfo &credit, const QDate &today = {});
    // The longest interest-free period of the card: from the first day of the statement period
    // of `today`'s month to that statement's repayment date, both days counted. 0 for a card
    // without settings.
    static int calculateMaxGracePeriod(const CreditInfo &credit, const QDate &today = {});
    // The repayment date of the statement that closes in `month` of `year` (a month outside
    // 1..12 carries into the year).
    static QDate repaymentDate(const CreditInfo &credit, int year, int month);

    // Largest current period first; entries of equal periods keep their order.
    static void sort(QList<GracePeriod> &list);
};
