#pragma once

// The shell registers the pages of the currency feature (it is the one folder above the feature
// pages): "CurrencyManagePage" (opened by the link "open_currency"): a dialog on the desktop
// layout, a page otherwise.
void registerCurrencyPages();
