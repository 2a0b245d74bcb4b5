#pragma once

#include "base/utils/state_holder.h"

#include <QtGlobal>

// The refresh counter of the dashboard's budget cards (`homeBudgetRefreshProvider`): every
// change makes the cards reload their budgets. It starts at the current time in milliseconds,
// so that a card built later in the run never mistakes an old value for the current one;
// writers raise it with `bump()` (the synchroniser after a run that changed bills, the bill
// lists after a bill was saved or deleted, the budget editor after a save).
StateHolder<qint64> &homeBudgetRefreshProvider();
