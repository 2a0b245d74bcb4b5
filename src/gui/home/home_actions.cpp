/*
 * Turns a tap on a home into page arguments and hands them to `openPage`. A missing `billTime`
 * leaves the default of `SubmitBillArgs` untouched; a given one is first converted from epoch
 * seconds to local time.
 */
#include "gui/home/home_actions.h"

#include "base/bill/submit_bill_args.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/statistics/bill_stat_args.h"
#include "base/utils/date_utils.h"

namespace HomeActions {

void openBillEditor(std::optional<int> initType, std::optional<qint64> billTime)
{
    SubmitBillArgs args { .initType = initType };
    if (billTime)
        args.billTime = localDateTime(*billTime);
    openPage(args);
}

void openCalendar(int year, int month)
{
    openPage(CalendarHubArgs { .year = year, .month = month });
}

void openStatistics(int year, int month)
{
    openPage(BillStatArgs { .year = year, .month = month });
}

} // namespace HomeActions
