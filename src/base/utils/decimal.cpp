#include "base/utils/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr std::uint64_t kPow10[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
};

constexpr std::uint64_t kTwoPow53 = 1ULL << 53;

int clampPlaces(int places)
{
    return places < 0 ? 0 : (places > Decimal::kMaxPlaces ? Decimal::kMaxPlaces : places);
}

// The magnitude of a finite double times 10^places, rounded half away from zero to an integer,
// computed exactly from the double's binary mantissa and exponent. Returns false for an integer
// too large for 128 bits (such a value is already a multiple of 10^-places).
bool scaledUnits(double value, int places, U128 *units)
{
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        *units = 0;
        return true;
    }
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent); // magnitude = fraction * 2^exponent
    // 53-bit integer mantissa; magnitude = mantissa * 2^(exponent - 53), exactly.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    const U128 scaled = static_cast<U128>(mantissa) * kPow10[places]; // < 2^103
    if (shift <= 0) {
        // An integer: exact as long as the shifted product fits.
        if (shift < -24)
            return false;
        *units = scaled << (-shift);
        return true;
    }
    if (shift > 110) {
        // scaled < 2^103 <= half of 2^shift: rounds to zero.
        *units = 0;
        return true;
    }
    const U128 one = static_cast<U128>(1) << shift;
    const U128 remainder = scaled & (one - 1);
    U128 quotient = scaled >> shift;
    if (remainder >= (one >> 1))
        ++quotient;
    *units = quotient;
    return true;
}

// Writes the decimal digits of `units` with a "." before the last `places` digits.
QString unitsToText(bool negative, U128 units, int places)
{
    char digits[48];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + static_cast<int>(units % 10));
        units /= 10;
    } while (units != 0);
    while (count <= places)
        digits[count++] = '0';

    char text[64];
    int length = 0;
    if (negative)
        text[length++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        text[length++] = digits[i];
        if (i == places && places > 0)
            text[length++] = '.';
    }
    return QString::fromLatin1(text, length);
}

} // namespace

double Decimal::round(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    places = clampPlaces(places);
    U128 units = 0;
    if (!scaledUnits(value, places, &units))
        return value; // an integer beyond 2^77: already a multiple of any 10^-places
    if (units == 0)
        return 0.0;
    const bool negative = std::signbit(value);
    if (units <= kTwoPow53) {
        // Both operands are exact doubles, so the IEEE quotient is the nearest double.
        const double result = static_cast<double>(static_cast<std::uint64_t>(units))
            / static_cast<double>(kPow10[places]);
        return negative ? -result : result;
    }
    // Large magnitudes: let the correctly rounded text reader find the nearest double.
    const QByteArray text = unitsToText(negative, units, places).toLatin1();
    double result = value;
    std::from_chars(text.constData(), text.constData() + text.size(), result);
    return result;
}

QString Decimal::toFixed(double value, int places)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    places = clampPlaces(places);
    U128 units = 0;
    if (!scaledUnits(value, places, &units)) {
        // An integer too large for the exact path: its digits are exact, the decimals zero.
        char buffer[400];
        const auto result = std::to_chars(
            buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
        return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    }
    return unitsToText(units != 0 && std::signbit(value), units, places);
}

double Decimal::add(double a, double b)
{
    return round(a + b, kPlaces);
}

double Decimal::sub(double a, double b)
{
    return round(a - b, kPlaces);
}

double Decimal::multiple(double a, double b)
{
    return round(a * b, kPlaces);
}

double Decimal::addM(std::span<const double> amounts)
{
    double sum = 0;
    for (const double amount : amounts)
        sum += amount;
    return round(sum, kPlaces);
}

double Decimal::addM(std::initializer_list<double> amounts)
{
    return addM(std::span<const double>(amounts.begin(), amounts.size()));
}

double Decimal::addM(const QList<double> &amounts)
{
    return addM(std::span<const double>(amounts.constData(), static_cast<size_t>(amounts.size())));
}

double Decimal::div(double a, double b)
{
    return round(a / b, kQuotientPlaces);
}
