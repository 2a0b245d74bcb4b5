#pragma once

#include "base/utils/state_holder.h"

// The parameters of the dashboard's weekly card: the code of the statistic it shows (-1: the
// card is hidden) and a refresh counter. Replaced whole on every change, so that the card
// recomputes whenever either differs.
struct WeeklyEntryStatParams
{
    static constexpr int kTypeHidden = -1;
    static constexpr int kTypeDefault = 1; // this week's expense

    int type = kTypeDefault;
    int refreshCounter = 0;

    bool operator==(const WeeklyEntryStatParams &) const = default;
};

// The holder of the weekly card's parameters (`weeklyEntryParamProvider`). Writers outside the
// card (the main bill list, the settings) ask for a reload with `refresh` or change the
// statistic with `refreshType`; the card watches `changed()`. The holder refreshes itself when a
// synchronisation run announces that it brought or sent records ("bill.on_sync_success" with a
// total above 0).
class WeeklyEntryStatNotifier : public StateHolder<WeeklyEntryStatParams>
{
public:
    using StateHolder::StateHolder;

    // New parameters with the same type and the counter raised by 1: the card reloads its data.
    void refresh();
    // New parameters with `type` and the same counter; nothing when the type is already `type`.
    void refreshType(int type);
};

// The one weekly card holder of the run.
WeeklyEntryStatNotifier &weeklyEntryParamProvider();
