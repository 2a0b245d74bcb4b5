#pragma once

#include <QString>

// A short amount text with a "K" or "M" suffix, for chart axes: "0.00" for 0; in millions with
// "M" from 1,000,000; in thousands with "K" from 1,000; else the amount itself. Money texts come
// from formatMoney with whole results written without decimals ("2K", "1M", "1.50K", "12",
// "999.50"). The unit is chosen on the value as it will be written, so an amount that rounds up
// to the next unit takes that unit (999,996 gives "1.00M", not "1,000.00K").
QString beautyValue(double value);
