#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A short amount text with a "K" or "M" suffix, for chart axes: "0.00" for 0; in millions with
// "M" from 1,000,000; in thousands with "K" from 1,000; else the amount itself. Money texts come
// from formatMoney with whole results written without decimals ("2K", "1M", "1.50K", "12",
// "999.50"). The unit is chosen on the value as it will be written, so an amount that rounds up
// to the next unit takes that unit (999,996 gives "1.00M", not "1,000.00K").
QString beautyValue(double value);

// The labels of one value axis, each value in the unit `beautyValue` gives it, all in one
// format: without decimals when every label is whole in its unit ("0", "500", "1K", "2K"),
// otherwise every label with two decimals ("0.00", "500.00", "1.00K", "1.50K"), so an axis never
// shows "1K" beside "1.50K" or "0.00" beside "200".
QStringList beautyAxisLabels(const QList<double> &values);
