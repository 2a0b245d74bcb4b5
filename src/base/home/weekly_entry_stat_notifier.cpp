#include "base/home/weekly_entry_stat_notifier.h"

void WeeklyEntryStatNotifier::refresh()
{
    WeeklyEntryStatParams next = get();
    ++next.refreshCounter;
    set(next);
}

void WeeklyEntryStatNotifier::refreshType(int type)
{
    if (get().type == type)
        return;
    WeeklyEntryStatParams next = get();
    next.type = type;
    set(next);
}

WeeklyEntryStatNotifier &weeklyEntryParamProvider()
{
    // Lives for the whole run (views watch it until the end).
    static WeeklyEntryStatNotifier *const holder = new WeeklyEntryStatNotifier();
    return *holder;
}
