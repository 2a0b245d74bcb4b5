/*
 * Turns a statistics result into the colours, slices and texts that pies, rows and tables draw,
 * without keeping any state between calls. Percentages try integer arithmetic on whole cents first
 * and fall back to floating point when that path yields nothing, so pie labels and row texts share
 * one rounding rule for ordinary amounts. Colours depend only on a kind and a position, which is
 * how separate views agree on them without exchanging colours.
 */
#include "base/statistics/stat_display.h"

#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/money/money_text.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr std::array<QRgb, 11> kExpensePalette { 0xFD663F, 0xFDA93D, 0x28C384, 0x92D66B, 0x448AFF,
    0x03A9F4, 0x00BFA5, 0x80CBC4, 0x8C9EFF, 0xB388FF, 0xFC65D5 };
constexpr std::array<QRgb, 13> kIncomePalette { 0x00C853, 0x0091EA, 0x00BFA5, 0xFF7043, 0xFFAB00,
    0x00B0FF, 0x00BFA5, 0x42A5F5, 0x5C6BC0, 0x7E57C2, 0xFF80AB, 0x8C9EFF, 0x607D8B };
constexpr QRgb kEmptyRing = 0xE0E0E0;

// The share of `value` in `total` in hundredths of a percent, rounded half away from zero,
// worked out from whole cents: the figures are two-decimal sums, so a share at an exact half of
// its last shown decimal (9.95 of 200.00 is 4.975 %) rounds up as its amounts say instead of
// down as the binary quotient 0.0497499... would. None when the figures are not whole cents
// (or too large for the exact path).
std::optional<qint64> hundredthsOfPercent(double value, double total)
{
    constexpr double kLimit = 1e12; // 10^14 cents: times 2 x 10^4 still fits in 64 bits
    // Written as a negation so that a NaN total is turned away along with zero and negative ones;
    // an infinite total fails the limit test.
    if (!(total > 0) || !std::isfinite(value) || std::abs(value) >= kLimit || total >= kLimit)
        return std::nullopt;
    const double valueCents = std::round(value * 100);
    const double totalCents = std::round(total * 100);
    // The tolerance absorbs binary noise from the multiplication. A positive total far below a
    // cent can pass it and still round to 0 cents, so the last test keeps the division below from
    // dividing by zero.
    if (std::abs(value * 100 - valueCents) > 1e-6 || std::abs(total * 100 - totalCents) > 1e-6
        || totalCents <= 0)
        return std::nullopt;
    const auto c = static_cast<qint64>(std::abs(valueCents));
    const auto t = static_cast<qint64>(totalCents);
    // Adding t, half of the divisor 2t, rounds halves up: 9.95 of 200.00 gives c = 995 and t =
    // 20000, so 19920000 / 40000 = 498, shown as 4.98. The sign is put back afterwards because
    // integer division truncates toward zero.
    const qint64 rounded = (2 * c * 10000 + t) / (2 * t);
    return valueCents < 0 ? -rounded : rounded;
}

// Two decimals, as a share of a pie label.
QString percentOf(double value, double total)
{
    if (const std::optional<qint64> hundredths = hundredthsOfPercent(value, total))
        return QString::number(double(*hundredths) / 100, 'f', 2) + u'%';
    const double share = total > 0 ? value * 100 / total : 0;
    return QString::number(share, 'f', 2) + u'%';
}

// The shortest decimal form with at least one decimal digit: 12.5, 33.33, 50.0.
QString shortDecimal(double value)
{
    QString text = QString::number(value, 'f', 2);
    // Stops at one decimal: "12.50" becomes "12.5" and "50.00" becomes "50.0", while "33.33" loses
    // nothing.
    while (text.endsWith(u'0') && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

} // namespace

namespace stat_display {

qsizetype paletteSize(int kind)
{
    return kind == 1 ? qsizetype(kIncomePalette.size()) : qsizetype(kExpensePalette.size());
}

QColor paletteColor(int kind, qsizetype index)
{
    const qsizetype i = index < 0 ? 0 : index % paletteSize(kind);
    return QColor::fromRgb(kind == 1 ? kIncomePalette[size_t(i)] : kExpensePalette[size_t(i)]);
}

RowShare rowShare(double value, double total)
{
    RowShare row;
    row.share = total > 0 ? value / total : 0;
    row.barRatio = row.share < 0.005 ? 0.01 : row.share;
    const std::optional<qint64> hundredths = hundredthsOfPercent(value, total);
    const double percent = hundredths ? double(*hundredths) / 100 : formatDouble(row.share * 100);
    // The threshold looks at the unrounded share, so 19.99 of 1000.00 reads " <2%" although its
    // rounded percentage is 2.00.
    row.text = row.share >= 0.02 ? u' ' + shortDecimal(percent) + u'%' : QStringLiteral(" <2%");
    return row;
}

QList<Slice> categorySlices(
    const QList<CategoryStat> &list, double total, int kind, bool showValueLabel)
{
    QList<Slice> slices;
    if (list.isEmpty()) {
        slices.append({ QString(), QString(), 12, QColor::fromRgb(kEmptyRing) });
        return slices;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const CategoryStat &entry = list[i];
        const double value = entry.getValue();
        Slice slice;
        // Both the category and its id may be absent; the slice then keeps an empty id but is
        // still drawn.
        slice.id = entry.cateName && entry.cateName->id ? QString::number(*entry.cateName->id)
                                                        : QString();
        slice.value = value;
        // No entry is skipped in this loop, so the list index is also the slice's position.
        slice.color = paletteColor(kind, i);
        slice.label = entry.title() + u' '
            + (showValueLabel ? formatMoney(value, -1, QString(), 2, true)
                              : percentOf(value, total));
        slices.append(slice);
    }
    return slices;
}

double memberValue(const MemberStat &member, int kind)
{
    return member.getValue(kind == 1 ? 1 : 0);
}

QList<Slice> memberSlices(const TimeRangeStatistics &result, int kind)
{
    QList<Slice> slices;
    if (!result.memberStats)
        return slices;
    const double total = kind == 1 ? result.getTotalIncome() : result.getTotalSpend();
    for (const MemberStat &member : *result.memberStats) {
        const double value = memberValue(member, kind);
        // Drops zero and negative amounts, and NaN too, which a plain `value <= 0` would let
        // through.
        if (!(value > 0))
            continue;
        // The size is read before the append, so colours count kept members only: amounts 0, 30
        // and 20 give the last two palette entries 0 and 1.
        slices.append({ member.userid, member.userName + u' ' + percentOf(value, total), value,
            paletteColor(kind, slices.size()) });
    }
    return slices;
}

QString tableAmount(double value, const QString &sign)
{
    // Exactly 1,000,000 is still written in full; 2,500,000 is formatted as 2.5 followed by "M".
    if (std::abs(value) > 1'000'000)
        return formatMoney(value / 1'000'000, -1, sign) + u'M';
    return formatMoney(value, -1, sign);
}

QString tableBalance(double value, const QString &sign)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + tableAmount(value, sign);
}

int kindToShow(const TimeRangeStatistics &result, int wanted)
{
    const auto &list = wanted == 1 ? result.incomeCateStats : result.spendCateStats;
    // An absent list counts as empty. The other list is not consulted, so when both are empty a
    // wanted 0 still gives 1.
    if (!list || list->isEmpty())
        return wanted == 1 ? 0 : 1;
    return wanted;
}

bool showsNaturalMonthNote(const DateFilter &date, const BookFilter &books)
{
    return date.kind() == DateFilter::Kind::Month && books.books().size() > 1
        && !books.getBookConfig();
}

} // namespace stat_display
