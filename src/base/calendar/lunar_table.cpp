#include "base/calendar/lunar_table.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kFirstYear = 1900;

// One word per lunar year from kFirstYear, the comment naming the first year of its line:
//   bits 0..12   the lengths of the year's months in their order, the leap month in its place
//                (after the month it repeats): bit i set when the i-th month has 30 days,
//                clear when it has 29; a year without a leap month uses bits 0..11
//   bits 13..16  the number of the month the leap month follows (1..12), 0 in a year without
//   bits 17..21  the day of the new year (the first day of month 1), counted from 21 January
//                of the lunar year's own solar year (0 is 21 January, 10 is 31 January)
// Made by tools/lunar_table/make_lunar_table.js from an astronomical computation of the new
// moons and solar terms in Beijing time, with the seventh month of 2097 beginning on 8 August as
// the Swiss Ephemeris puts its new moon (00:01:26, tests/base/calendar/lunar_settled_months.txt).
// Checked day by day over 1901..2099 against an independently kept table, its months that
// differ settled by the same computation, by tests/base/calendar/lunar_table_reference_test.cpp.
constexpr std::array<std::uint32_t, 200> kYears {
    0x1516d2, 0x3a0752, 0x240ea5, 0x10b64a, 0x34064b, 0x1c0a9b, // 1900
    0x089556, 0x2e056a, 0x180b59, 0x025752, 0x280752, 0x12db25, // 1906
    0x380b25, 0x200a4b, 0x0ab4ab, 0x3002ad, 0x1a056b, 0x044b69, // 1912
    0x2a0da9, 0x16fd92, 0x3c0e92, 0x240d25, 0x0eba4d, 0x340a56, // 1918
    0x1e02b6, 0x0695b5, 0x2e06d4, 0x180ea9, 0x045e92, 0x280e92, // 1924
    0x12cd26, 0x36052b, 0x200a57, 0x0ab2b6, 0x300b5a, 0x1c06d4, // 1930
    0x066ec9, 0x2a0749, 0x14f693, 0x3a0a93, 0x24052b, 0x0cca5b, // 1936
    0x320aad, 0x1e056a, 0x089b55, 0x2e0ba4, 0x180b49, 0x025a93, // 1942
    0x280a95, 0x10f52d, 0x360536, 0x200aad, 0x0cb5aa, 0x3005b2, // 1948
    0x1a0da5, 0x067d4a, 0x2c0d4a, 0x150a95, 0x380a97, 0x240556, // 1954
    0x0ecab5, 0x320ad5, 0x1e06d2, 0x088ea5, 0x2e0ea5, 0x18064a, // 1960
    0x006c97, 0x260a9b, 0x12f55a, 0x36056a, 0x200b69, 0x0cb752, // 1966
    0x320b52, 0x1a0b25, 0x04964b, 0x2a0a4b, 0x1514ab, 0x3802ad, // 1972
    0x22056d, 0x0ecb69, 0x340da9, 0x1e0d92, 0x089d25, 0x2e0d25, // 1978
    0x195a4d, 0x3c0a56, 0x2602b6, 0x10c5b5, 0x3606d5, 0x200ea9, // 1984
    0x0cbe92, 0x320e92, 0x1c0d26, 0x046a56, 0x280a57, 0x1514d6, // 1990
    0x3a035a, 0x2206d5, 0x0eb6c9, 0x340749, 0x1e0693, 0x06952b, // 1996
    0x2c052b, 0x160a5b, 0x02555a, 0x26056a, 0x10fb55, 0x380ba4, // 2002
    0x220b49, 0x0aba93, 0x300a95, 0x1a052d, 0x048aad, 0x280ab5, // 2008
    0x1535aa, 0x3a05d2, 0x240da5, 0x0edd4a, 0x340d4a, 0x1e0c95, // 2014
    0x08952e, 0x2c0556, 0x160ab5, 0x0255b2, 0x2806d2, 0x10cea5, // 2020
    0x360725, 0x20064b, 0x0aac97, 0x2e0cab, 0x1a055a, 0x046ad6, // 2026
    0x2a0b69, 0x157752, 0x3a0b52, 0x240b25, 0x0eda4b, 0x320a4b, // 2032
    0x1c04ab, 0x06a55b, 0x2c05ad, 0x160b6a, 0x025b52, 0x280d92, // 2038
    0x12fd25, 0x360d25, 0x200a55, 0x0ab4ad, 0x3004b6, 0x1805b5, // 2044
    0x046daa, 0x2a0ec9, 0x171e92, 0x3a0e92, 0x240d26, 0x0eca56, // 2050
    0x320a57, 0x1c04d6, 0x0686d5, 0x2c0755, 0x180749, 0x006e93, // 2056
    0x260693, 0x10f52b, 0x36052b, 0x1e0a5b, 0x0ab55a, 0x30056a, // 2062
    0x1a0b65, 0x04974a, 0x2a0b4a, 0x151a95, 0x3a0a95, 0x22052d, // 2068
    0x0ccaad, 0x320ab5, 0x1e05aa, 0x068ba5, 0x2c0da5, 0x180d4a, // 2074
    0x027c95, 0x260c96, 0x10f94e, 0x360556, 0x200ab5, 0x0ab5b2, // 2080
    0x3006d2, 0x1a0ea5, 0x068e4a, 0x28068b, 0x130c97, 0x3804ab, // 2086
    0x22055b, 0x0ccad6, 0x320b6a, 0x1e0752, 0x089725, 0x2c0b25, // 2092
    0x160a8b, 0x00549b, // 2098
};

constexpr std::uint32_t kLongMonthBits = 0x1fff;
constexpr int kLeapShift = 13;
constexpr std::uint32_t kLeapMask = 0xf;
constexpr int kNewYearShift = 17;
constexpr std::uint32_t kNewYearMask = 0x1f;

// The Julian day of the new year of `year`, which must lie in the table.
qint64 newYearDay(int year)
{
    const std::uint32_t word = kYears[size_t(year - kFirstYear)];
    return QDate(year, 1, 21).toJulianDay() + qint64((word >> kNewYearShift) & kNewYearMask);
}

} // namespace

namespace LunarTable {

QDate firstDate()
{
    return QDate(kFirstYear + 1, 1, 1);
}

QDate lastDate()
{
    return QDate(kFirstYear + int(kYears.size()) - 1, 12, 31);
}

std::optional<LunarDate> lunarDate(QDate date)
{
    if (!date.isValid() || date < firstDate() || date > lastDate())
        return std::nullopt;
    const qint64 day = date.toJulianDay();
    int year = date.year();
    qint64 start = newYearDay(year);
    if (day < start) {
        --year; // before the new year: in the lunar year that began the solar year before
        start = newYearDay(year);
    }
    const std::uint32_t word = kYears[size_t(year - kFirstYear)];
    const int leap = int((word >> kLeapShift) & kLeapMask);
    const int months = leap ? 13 : 12;
    qint64 offset = day - start;
    for (int index = 0; index < months; ++index) {
        const int length = ((word & kLongMonthBits) >> index) & 1 ? 30 : 29;
        if (offset < length) {
            LunarDate found;
            found.year = year;
            found.leap = leap && index == leap;
            found.month = leap && index >= leap ? index : index + 1;
            found.day = int(offset) + 1;
            return found;
        }
        offset -= length;
    }
    return std::nullopt; // unreachable: every date of the range lies before the next new year
}

} // namespace LunarTable
