#pragma once

#include <QLoggingCategory>

// Debug lines of the calendar (loads and the bills it hears of), ids and counts only. Off unless
// enabled with QT_LOGGING_RULES="nelvox.calendar.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCalendar)
