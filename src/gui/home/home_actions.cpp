#include "gui/home/home_actions.h"

#include "base/links/page_registry.h"
#include "base/utils/date_utils.h"

namespace HomeActions {

void openBillEditor(std::optional<int> initType, std::optional<qint64> billTime)
{
    PageArgs args;
    if (initType)
        args.insert(QStringLiteral("initType"), *initType);
    if (billTime)
        args.insert(QStringLiteral("billTime"), localDateTime(*billTime));
    PageRegistry::instance().open(QStringLiteral("SubmitBillPage"), args);
}

void openCalendar(int year, int month)
{
    PageRegistry::instance().open(QStringLiteral("CalendarHubPage"),
        { { QStringLiteral("year"), year }, { QStringLiteral("month"), month } });
}

void openStatistics(int year, int month)
{
    PageRegistry::instance().open(QStringLiteral("BillStatPage"),
        { { QStringLiteral("year"), year }, { QStringLiteral("month"), month } });
}

} // namespace HomeActions
