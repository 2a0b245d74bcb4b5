#pragma once

// Registers "CurrencyManagePage" (opened by the link "open_currency"): a dialog on the desktop
// layout, a page otherwise.
void registerCurrencyPages();
