#include "base/calendar/calendar_log.h"

Q_LOGGING_CATEGORY(lcCalendar, "nelvox.calendar", QtInfoMsg)
