#pragma once

// The shell registers the pages of the statistics feature: "BillStatPage" (the window shortcut
// opens it without an initial period, on the current month of the current book).
void registerStatisticsPages();
