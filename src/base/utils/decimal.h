#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <span>

// Two-decimal arithmetic on amounts.
//
// Amounts are doubles everywhere (records, database, server). Sums, differences and products go
// through `Decimal` so that they stay presentable: the exact binary value of the result is rounded
// to a multiple of 10^-places, an exact half going away from zero, and read back as the nearest
// double. So 0.125 gives 0.13, while 1.005 (stored as 1.00499999999999989...) gives 1.00.
// Infinities and NaN pass through unchanged; a zero result is always +0.0.
class Decimal
{
public:
    static constexpr int kPlaces = 2; // sums, differences, products
    static constexpr int kQuotientPlaces = 8; // quotients
    static constexpr int kMaxPlaces = 15;

    // a + b, rounded to 2 decimals.
    static double add(double a, double b);
    // a - b, rounded to 2 decimals.
    static double sub(double a, double b);
    // a * b, rounded to 2 decimals.
    static double multiple(double a, double b);
    // The sum accumulated as a double in order, rounded once at the end (empty gives 0).
    static double addM(std::span<const double> amounts);
    static double addM(std::initializer_list<double> amounts);
    static double addM(const QList<double> &amounts);
    // a / b rounded to 8 decimals; a zero divisor gives an infinity (NaN for 0 / 0).
    static double div(double a, double b);

    // Rounds the exact value of `value` to `places` decimals (0 to kMaxPlaces), half away from
    // zero, and gives the nearest double to the rounded decimal.
    static double round(double value, int places);

    // The rounded decimal as text: optional "-", the integer digits, and when places > 0 a "."
    // and exactly `places` digits ("1234.50", "-0.13"). A value that rounds to zero has no "-".
    // Infinities and NaN give "inf", "-inf" and "nan".
    static QString toFixed(double value, int places);
};
