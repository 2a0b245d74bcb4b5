#pragma once

// The shell registers the tab page of installments and repeat tasks as "RepeatTaskTabPage"
// (argument "index", the list to start on: 0 installments, 1 repeat tasks; the link
// "open_repeat", the accounts tab, the bill preview and the side menu open it), and the
// installment wizard as "InstallmentSubmitPage".
void registerCyclePages();
