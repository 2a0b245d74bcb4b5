#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class AppBarChoseMonthWidget;
class FabButton;
class MainBillListForMobile;
class NXAppBar;
class QWidget;
class UserSession;

// The parts the phone and tablet homes build their app bars and add buttons from, over the bill
// list whose period the bar shows.

// The calendar and statistics actions, each opening on the month of `list`'s period.
QList<QWidget *> homePeriodBarActions(MainBillListForMobile *list);

// The period chooser of the bar's title, starting at `list`'s period and moving it.
AppBarChoseMonthWidget *buildHomePeriodChooser(MainBillListForMobile *list);

// A home's app bar: `title`, or the period chooser `chooser` in its place, centred; `actions` at
// the end and `leading` (none: nothing) at the start, never a back arrow; a divider under it. A
// tap on the bar calls `onTap`.
NXAppBar *buildHomeBar(const QString &title, QWidget *chooser, const QList<QWidget *> &actions,
    QWidget *leading, std::function<void()> onTap);

// Shows `bar` in `holder` (a widget with a layout) in place of `current`, which is deleted
// later; `current` becomes `bar`.
void replaceHomeBar(QWidget *holder, QWidget *&current, QWidget *bar);

// The tooltips of `actions`, in order.
QStringList homeBarTooltips(const QList<QWidget *> &actions);

// The round add button over a home (`parent`): a tap opens the bill editor, a long press the
// editor on income. `retranslateHomeAddBill` sets its texts again in the display language.
FabButton *buildHomeAddBill(QWidget *parent);
void retranslateHomeAddBill(FabButton *fab);

// Whether a home's add button may show: for a signed-in user, else once `list` has loaded and
// shows bills.
bool homeAddBillShown(const UserSession &session, MainBillListForMobile *list);
