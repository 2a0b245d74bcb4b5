#pragma once

#include <QColor>

// The colour of an amount by its bill type.
//
// Money out (expense 0, lending 7, interest paid 10) and money in (income 1, borrowing 6,
// interest received 11) are red and green: with the user's money-colour switch on ("Red & Green")
// money out is red and money in green; off ("Green & Red") the other way round. Reimbursement
// types (5, 21, 22) are blue, refunds (20) grey; every other type takes `otherColor`, the theme's
// body text colour. `isDark` chooses the darker shades of the dark theme.
QColor billColor(int billType, bool isDark, bool moneyColorFlag, const QColor &otherColor);
