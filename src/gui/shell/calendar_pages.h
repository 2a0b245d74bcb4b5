#pragma once

// The shell registers the pages of the calendar feature: "CalendarHubPage" with the arguments
// "year" and "month" (used when both are above 0; the link "open_calendar" passes 0 and 0).
void registerCalendarPages();
