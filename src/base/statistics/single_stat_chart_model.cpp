#include "base/statistics/single_stat_chart_model.h"

#include "base/intl/s.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/statistics/stat_chart_model.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

double singleGroupValue(const AbsBillGroup &group, int kind)
{
    return kind == 0 ? group.statSet.totalSpend() : group.statSet.totalIncome();
}

QString singleTwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Bars of `count` positions from values keyed 1..count; empty positions get a faint bar up to
// the largest value.
void fillSingleBars(SingleStatBarModel &model, const QHash<int, double> &byKey, int count)
{
    double largest = 0;
    for (const double value : byKey)
        largest = std::max(largest, value);
    model.largest = largest > 0 ? largest : 1000;
    for (int key = 1; key <= count; ++key) {
        model.positions.append(key);
        const auto it = byKey.constFind(key);
        model.values.append(it == byKey.cend() ? 0.0 : *it);
        model.backgrounds.append(it == byKey.cend() ? model.largest : 0.0);
    }
}

} // namespace

bool SingleStatBarModel::isEmpty() const
{
    return std::all_of(values.cbegin(), values.cend(), [](double v) { return v == 0; });
}

QString SingleStatBarModel::dayTooltip(int year, int month, int index) const
{
    if (index < 0 || index >= values.size())
        return QString();
    const S &s = S::current();
    const QString label = kind == 0 ? s.spend() : kind == 1 ? s.income() : s.balance();
    const int day = int(positions.at(index));
    return QStringLiteral("%1-%2-%3\n%4 %5")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(singleTwoDigits(month), singleTwoDigits(day), label, formatMoney(values.at(index)));
}

SingleStatBarModel buildSingleStatDayModel(
    int kind, int year, int month, const std::vector<std::unique_ptr<AbsBillGroup>> &groups)
{
    SingleStatBarModel model;
    model.kind = kind;
    QHash<int, double> byDay;
    for (const std::unique_ptr<AbsBillGroup> &group : groups) {
        const auto *day = dynamic_cast<const BillGroupDay *>(group.get());
        if (day)
            byDay.insert(QDateTime::fromSecsSinceEpoch(day->time).date().day(),
                singleGroupValue(*day, kind));
    }
    const int last = getLastDateOfMonth(year, month);
    fillSingleBars(model, byDay, last);
    model.maxY = model.largest * 1.25;
    model.labelInterval = model.largest / 4;
    for (int d = 1; d <= last; ++d) {
        const bool labelled = d == 1 || d == last / 2 || d == last;
        model.bottomLabels.append(labelled ? singleTwoDigits(d) : QString());
    }
    return model;
}

SingleStatBarModel buildSingleStatMonthModel(
    int kind, const std::vector<std::unique_ptr<AbsBillGroup>> &groups)
{
    SingleStatBarModel model;
    model.kind = kind;
    QHash<int, double> byMonth;
    for (const std::unique_ptr<AbsBillGroup> &group : groups) {
        const auto *month = dynamic_cast<const BillGroupMonth *>(group.get());
        if (month)
            byMonth.insert(QDateTime::fromSecsSinceEpoch(month->time).date().month(),
                singleGroupValue(*month, kind));
    }
    fillSingleBars(model, byMonth, 12);
    model.maxY = model.largest * 1.2;
    const QString suffix = S::current().common_month();
    for (int m = 1; m <= 12; ++m) {
        model.bottomLabels.append(QString::number(m) + suffix);
        const double value = model.values.at(m - 1);
        model.valueLabels.append(value > 0 ? formatChartValue(value) : QString());
    }
    return model;
}

SingleStatKindChoice chooseSingleStatKind(
    std::optional<int> singleCategoryType, const QList<int> &billTypes, int current)
{
    if (singleCategoryType)
        return { *singleCategoryType, false };
    SingleStatKindChoice choice { current, billTypes.size() >= 2 };
    const bool expense = billTypes.contains(0);
    const bool income = billTypes.contains(1);
    if (!(expense && income)) {
        if (expense)
            choice.kind = 0;
        else if (income)
            choice.kind = 1;
    }
    return choice;
}

SingleStatChart singleStatChartFor(const DateFilter &period, bool groupedByMonth)
{
    if (groupedByMonth)
        return period.kind() == DateFilter::Kind::Year ? SingleStatChart::Months
                                                       : SingleStatChart::None;
    return period.kind() == DateFilter::Kind::Month ? SingleStatChart::Days : SingleStatChart::None;
}
