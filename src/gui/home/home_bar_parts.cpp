#include "gui/home/home_bar_parts.h"

#include "base/intl/s.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/home/home_actions.h"
#include "gui/home/main_bill_list_for_mobile.h"
#include "gui/kit/app_bar.h"
#include "gui/theme/icons.h"

#include <QLayout>
#include <QPointer>
#include <QWidget>

QList<QWidget *> homePeriodBarActions(MainBillListForMobile *list)
{
    const S &s = S::current();
    QPointer<MainBillListForMobile> shown(list);
    QList<QWidget *> actions;
    actions << NXAppBar::buildSimpleBarAction(
        [shown] {
            if (shown) {
                const DateFilter &period = shown->homeTime().get();
                HomeActions::openCalendar(period.year(), period.month());
            }
        },
        { .icon = Icons::kCalendar, .tooltips = s.calendar_hub_title() });
    actions << NXAppBar::buildSimpleBarAction(
        [shown] {
            if (shown) {
                const DateFilter &period = shown->homeTime().get();
                HomeActions::openStatistics(period.year(), period.month());
            }
        },
        { .icon = Icons::kChart, .tooltips = s.statistics_title() });
    return actions;
}

AppBarChoseMonthWidget *buildHomePeriodChooser(MainBillListForMobile *list)
{
    QPointer<MainBillListForMobile> shown(list);
    return new AppBarChoseMonthWidget(list->homeTime().get(),
        [shown](const DateFilter &, const DateFilter &chosen) {
            if (shown)
                shown->homeTime().update([&chosen](DateFilter &period) { period = chosen; });
        });
}

void replaceHomeBar(QWidget *holder, QWidget *&current, QWidget *bar)
{
    if (current) {
        holder->layout()->removeWidget(current);
        current->deleteLater();
    }
    current = bar;
    holder->layout()->addWidget(current);
}

QStringList homeBarTooltips(const QList<QWidget *> &actions)
{
    QStringList tips;
    for (QWidget *action : actions)
        tips << action->toolTip();
    return tips;
}
