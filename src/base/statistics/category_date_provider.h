#pragma once

#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

// The period of the single-category statistics page, shared with the month slider that steps
// through it. Created on first use with the current year's filter and kept for the run.
StateHolder<DateFilter> &categoryDateProvider();
