#pragma once

// Registers the yearly share card ("ShareCardPage"), the help page ("GuideHomePage") and the two
// web pages ("WebViewPage", "TuCaoPage"), which open the system's browser.
void registerYearCardPages();
