#pragma once

// The shell registers the repeat task list as "RepeatTaskTabPage" (argument "index", the tab to
// start on; the link "open_repeat", the accounts tab and the side menu open it) until the tab
// page of installments and repeat tasks takes that name.
void registerCyclePages();
