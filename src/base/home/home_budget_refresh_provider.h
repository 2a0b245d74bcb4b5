#pragma once

#include "base/utils/state_holder.h"

#include <QtGlobal>

// The refresh counter of the dashboard's budget cards (`homeBudgetRefreshProvider`): every
// change makes the cards reload their budgets. It starts at the current time in milliseconds,
// so that a card built later in the run never mistakes an old value for the current one;
// writers raise it with `bump()` (the bill lists after a bill was saved or deleted, the budget
// editor after a save). It raises itself when a synchronisation run announces that it brought
// or sent records ("bill.on_sync_success" with a total above 0), so the synchroniser need not
// know the dashboard.
StateHolder<qint64> &homeBudgetRefreshProvider();
