// Prints the words of the lunar year table in src/base/calendar/lunar_table.cpp, one word per
// lunar year 1900 .. 2099, computed by the npm package lunar-javascript (an astronomical
// computation of the new moons and solar terms in Beijing time).
//
// Not part of the build: install the package in a scratch folder and run
//   npm install --prefix /tmp/lunar lunar-javascript
//   NODE_PATH=/tmp/lunar/node_modules node tools/lunar_table/make_lunar_table.js
// then check the result with tools/lunar_table/check_lunar_table.py (CI checks it against the
// reference months by tests/base/calendar/lunar_table_reference_test.cpp).
//
// A word's bits (the same layout as lunar_table.h describes):
//   bits 0..12   the lengths of the year's months in their order, a leap month in its place:
//                bit i set when the i-th month has 30 days, clear when it has 29
//   bits 13..16  the number of the month the leap month follows, 0 in a year without one
//   bits 17..21  the day of the new year, counted from 21 January (0) of the same solar year
'use strict';
const { LunarYear, Solar } = require('lunar-javascript');

const FIRST_YEAR = 1900;
const LAST_YEAR = 2099;
const PER_LINE = 6;
// Months whose new moon falls so near Beijing midnight that the package's forecast of Delta T
// (TT - UT) puts it on the other day than the Swiss Ephemeris's: the first day the package gives
// and the one settled (tests/base/calendar/lunar_settled_months.txt, by
// tools/lunar_table/settle_new_moons.py). The month before takes or gives the day.
const SETTLED = [['2097-08-07', '2097-08-08']];

function wordOf(year) {
    const months = LunarYear.fromYear(year).getMonthsInYear();
    const lengths = months.map((month) => month.getDayCount());
    months.forEach((month, index) => {
        const first = Solar.fromJulianDay(month.getFirstJulianDay());
        for (const [given, settled] of SETTLED) {
            if (first.toYmd() !== given)
                continue;
            if (index === 0)
                throw new Error(`${given}: the month before lies in another year`);
            const shift = Solar.fromYmd(...settled.split('-').map(Number)).subtract(first);
            lengths[index] -= shift;
            lengths[index - 1] += shift;
        }
    });
    let word = 0;
    let leap = 0;
    months.forEach((month, index) => {
        const days = lengths[index];
        if (days !== 29 && days !== 30)
            throw new Error(`${year}: a month of ${days} days`);
        if (days === 30)
            word |= 1 << index;
        if (month.isLeap())
            leap = -month.getMonth();
    });
    if (months.length !== (leap ? 13 : 12))
        throw new Error(`${year}: ${months.length} months`);
    const first = Solar.fromJulianDay(months[0].getFirstJulianDay());
    if (first.getYear() !== year || Math.abs(months[0].getMonth()) !== 1)
        throw new Error(`${year}: the year does not open with its first month`);
    const offset = first.subtract(Solar.fromYmd(year, 1, 21));
    if (offset < 0 || offset > 31)
        throw new Error(`${year}: new year ${first.toYmd()} out of range`);
    return (word | (leap << 13) | (offset << 17)) >>> 0;
}

const words = [];
for (let year = FIRST_YEAR; year <= LAST_YEAR; ++year)
    words.push('0x' + wordOf(year).toString(16).padStart(6, '0'));
for (let i = 0; i < words.length; i += PER_LINE)
    console.log(`    ${words.slice(i, i + PER_LINE).join(', ')}, // ${FIRST_YEAR + i}`);
