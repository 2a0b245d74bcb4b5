/*
 * Makes the bar actions, the period chooser and the add button around one bill list. The list's
 * `homeTime()` is the state they share: the chooser writes it, and the calendar and statistics
 * actions read it when tapped, so they need no rebuilding when the period moves.
 */
#include "gui/home/home_bar_parts.h"

#include "base/book/user_session.h"
#include "base/home/check_month.h"
#include "base/home/main_bill_list_state.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/home/home_actions.h"
#include "gui/home/main_bill_list_for_mobile.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/fab_button.h"
#include "gui/theme/icons.h"

#include <QLayout>
#include <QPointer>
#include <QWidget>

QList<QWidget *> homePeriodBarActions(MainBillListForMobile *list)
{
    const S &s = S::current();
    // The callbacks may run after the list is gone; the guarded pointer then reads null and a tap
    // does nothing.
    QPointer<MainBillListForMobile> shown(list);
    // An action opening `open` on the year and month of the list's period.
    const auto periodAction
        = [shown](const QString &icon, const QString &tooltip, void (*open)(int, int)) {
              return NXAppBar::buildSimpleBarAction(
                  [shown, open] {
                      if (shown) {
                          // Read at the tap, not when the action is built: built on March and
                          // tapped once the list has moved to May, it opens May.
                          const DateFilter &period = shown->homeTime().get();
                          open(period.year(), period.month());
                      }
                  },
                  { .icon = icon, .tooltips = tooltip });
          };
    return { periodAction(Icons::kCalendar, s.calendar_hub_title(), &HomeActions::openCalendar),
        periodAction(Icons::kChart, s.statistics_title(), &HomeActions::openStatistics) };
}

AppBarChoseMonthWidget *buildHomePeriodChooser(MainBillListForMobile *list)
{
    QPointer<MainBillListForMobile> shown(list);
    return new AppBarChoseMonthWidget(
        list->homeTime().get(),
        [shown](const DateFilter &, const DateFilter &chosen) {
            // `chosen` is captured by reference, so this relies on `update` running the function
            // before it returns. The change comes back to the chooser through the watch in
            // `HomeListPage::followList`.
            if (shown)
                shown->homeTime().update([&chosen](DateFilter &period) { period = chosen; });
        },
        list->session());
}

NXAppBar *buildHomeBar(const QString &title, QWidget *chooser, const QList<QWidget *> &actions,
    QWidget *leading, std::function<void()> onTap)
{
    return NXAppBar::build(title,
        { .actions = actions,
            .automaticallyImplyLeading = false,
            .centerTitle = true,
            .leading = leading,
            .onTap = std::move(onTap),
            .titleWidget = chooser,
            .withDivider = true });
}

void replaceHomeBar(QWidget *holder, QWidget *&current, QWidget *bar)
{
    // `current` is null for the first bar, when there is nothing to take out.
    if (current) {
        holder->layout()->removeWidget(current);
        // Deleted once control is back in the event loop, so that a handler of the old bar that is
        // still running can finish.
        current->deleteLater();
    }
    current = bar;
    holder->layout()->addWidget(current);
}

QStringList homeBarTooltips(const QList<QWidget *> &actions)
{
    QStringList tips;
    // An action without a tooltip adds an empty string, so positions here match those in
    // `actions`.
    for (QWidget *action : actions)
        tips << action->toolTip();
    return tips;
}

FabButton *buildHomeAddBill(QWidget *parent)
{
    auto *fab = new FabButton([] { HomeActions::openBillEditor(); },
        [] { HomeActions::openBillEditor(Bill::kTypeIncome); }, S::current().add_bill(), parent);
    fab->setObjectName(QStringLiteral("homeAddBill"));
    fab->setAccessibleName(S::current().a11y_add_bill_btn());
    return fab;
}

void retranslateHomeAddBill(FabButton *fab)
{
    fab->setToolTip(S::current().add_bill());
    fab->setAccessibleName(S::current().a11y_add_bill_btn());
}

bool homeAddBillShown(const UserSession &session, MainBillListForMobile *list)
{
    // A signed-in user gets the button without a look at the list. Signed out, a list not loaded
    // yet cannot be told from an empty one, so both marks are needed: loaded with three bills
    // shows it, loaded with none does not.
    const MainBillListState &state = list->state();
    return session.signedIn() || (state.loaded.get() && !state.isEmpty());
}
