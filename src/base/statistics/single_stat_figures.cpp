#include "base/statistics/single_stat_figures.h"

#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/date_utils.h"
#include "base/utils/functions.h"
#include "base/utils/json.h"
#include "base/utils/money/money_text.h"

namespace single_stat {

QString title(const SingleStatSubject &subject)
{
    const S &s = S::current();
    QString kind;
    switch (subject.kind) {
    case SingleStatSubject::Kind::Tag:
        kind = s.tag_stat_title();
        break;
    case SingleStatSubject::Kind::TagGroup:
        kind = s.tag_group_stat_title();
        break;
    case SingleStatSubject::Kind::Category:
        kind = s.category();
        break;
    case SingleStatSubject::Kind::Member:
        kind = s.book_member_stat_title();
        break;
    case SingleStatSubject::Kind::Asset:
        kind = s.asset_stat_title();
        break;
    case SingleStatSubject::Kind::None:
        return QString();
    }
    return kind + QStringLiteral("-") + subject.name();
}

QString periodLine(const DateFilter &period)
{
    if (period.start() && period.end())
        return format2Date(*period.start()) + QStringLiteral("~") + format2Date(*period.end());
    if (period.isAll())
        return S::current().all_date();
    return QString();
}

bool isCustomPeriod(const DateFilter &period)
{
    return !(period.year() >= 1);
}

QString Average::tipMessage(const QString &baseSign) const
{
    const S &s = S::current();
    const QString a = doubleToString(amount);
    const QString d = QString::number(divisor);
    return s.total_amount() + QStringLiteral(": ") + a + u'\n' + unit + QStringLiteral(": ") + d
        + u'\n' + s.average() + QStringLiteral(": ") + a + u'/' + d + u'='
        + formatMoney(value, -1, baseSign);
}

Headline headline(const SingleStatSubject &subject, const DateFilter &period,
    const AbsRangeBillList &list, const QString &baseSign, const QString &commonSign)
{
    const S &s = S::current();
    const StatSet &t = list.totalStat();
    const double spend = t.totalSpend();
    const double income = t.totalIncome();
    const qsizetype count = list.bills().size();
    const auto money = [&baseSign](double value) { return formatMoney(value, -1, baseSign); };

    Headline result;
    std::optional<Average> perBill;
    std::optional<Average> perPeriod;
    if (subject.kind == SingleStatSubject::Kind::Category && subject.category) {
        const bool expense = subject.category->type == 0;
        const double amount = expense ? spend : income;
        const qint64 bills = expense ? t.spendCount : t.incomeCount;
        Average bill { s.average_per_count(), amount, bills, bills > 0 ? amount / bills : 0.0,
            s.bill_count() };
        if (bill.value > 0)
            perBill = bill;
        const DateFilter::Kind kind = period.kind();
        if (kind == DateFilter::Kind::Year || kind == DateFilter::Kind::Month) {
            const bool year = kind == DateFilter::Kind::Year;
            const qint64 k
                = year ? period.getMonthCountOfYearFilter() : period.getDayCountOfMonthFilter();
            perPeriod = Average { year ? s.average_per_month() : s.average_per_day(), amount, k,
                k > 0 ? amount / k : 0.0, year ? s.month_count() : s.day_count() };
        }
    }

    const auto add = [&result](CellId id, const QString &label, const QString &value) {
        result.cells.append({ id, label, value });
    };
    if (spend > 0)
        add(CellId::TotalSpend, s.total_spend(), money(spend));
    if (income > 0)
        add(CellId::TotalIncome, s.total_income(), money(income));
    if (spend > 0 && income > 0)
        add(CellId::Balance, s.balance(), money(t.jieYu()));
    if (count >= 1)
        add(CellId::TotalCount, s.total_count(), QString::number(count));
    if (perBill)
        add(CellId::AveragePerCount, perBill->label, money(perBill->value));
    if (perPeriod)
        add(CellId::AveragePerPeriod, perPeriod->label, money(perPeriod->value));
    if (t.totalBaoXiao > 0)
        add(CellId::Baoxiao, s.baoxiao(), money(t.totalBaoXiao));
    if (t.baoxiaoIncome > 0)
        add(CellId::BaoxiaoIncome, s.baoxiao_income(), money(t.baoxiaoIncome));
    if (t.refund > 0)
        add(CellId::Refund, s.refund_title(), money(t.refund));
    if (t.transfer > 0)
        add(CellId::Transfer, s.tranfser(), money(t.transfer));
    if (t.creditHuanKuan > 0)
        add(CellId::Repayment, s.credit_huankuan(), money(t.creditHuanKuan));
    if (t.transferFee > 0)
        add(CellId::Fee, s.fee(), formatMoney(t.transferFee, -1, commonSign));
    if (t.coupon > 0)
        add(CellId::Coupon, s.coupon_short(), formatMoney(t.coupon, -1, commonSign));
    if (t.refundIncome > 0)
        add(CellId::RefundIncome, s.refund_income_title(), money(t.refundIncome));
    if (t.totalFlagCount() > 0)
        add(CellId::FlagNotCount, s.bill_flag_not_count_short(), money(t.totalFlagCount()));
    if (t.totalFlagBudget() > 0)
        add(CellId::FlagNotBudget, s.bill_flag_not_budget_short(), money(t.totalFlagBudget()));
    if (t.imageCount > 0)
        add(CellId::Images, s.image(), QString::number(t.imageCount) + s.bill_image_count_suffix());
    result.perBill = perBill;
    result.perPeriod = perPeriod;
    return result;
}

std::optional<FlagSheet> flagSheet(const SingleStatSubject &subject, const DateFilter &period,
    const AbsRangeBillList &list, CellId cell)
{
    if (cell != CellId::FlagNotCount && cell != CellId::FlagNotBudget)
        return std::nullopt;
    FlagSheet sheet;
    if (subject.kind == SingleStatSubject::Kind::Member && subject.member) {
        sheet.member = subject.member;
        sheet.bookId = subject.member->bookId;
        sheet.ownerId = QStringLiteral("");
    } else if (subject.kind == SingleStatSubject::Kind::Category && subject.category) {
        sheet.category = subject.category;
        sheet.bookId = subject.category->bookId.value_or(-1);
        sheet.ownerId = subject.category->userid;
    } else {
        return std::nullopt;
    }
    const StatSet &t = list.totalStat();
    sheet.totalNotBudget = t.totalFlagBudget();
    sheet.totalNotCount = t.totalFlagCount();
    sheet.initialTab = cell == CellId::FlagNotCount ? 0 : 1;
    sheet.period = period;
    sheet.title = cell == CellId::FlagNotCount ? S::current().bill_flag_not_count_short()
                                               : S::current().bill_flag_not_budget_short();
    return sheet;
}

std::optional<Pie> pie(const SingleStatSubject &subject, const AbsRangeBillList &list, int wanted)
{
    const AbsRangeBillList::CateStatMap &stats = list.cateStats();
    Pie pie;
    pie.offerSwitch = stats.size() >= 2;
    if (const std::optional<int> type = subject.singleCategoryType()) {
        pie.kind = *type;
    } else if (stats.contains(0) && stats.contains(1)) {
        pie.kind = wanted == 0 ? 0 : 1;
    } else if (stats.contains(0)) {
        pie.kind = 0;
    } else if (stats.contains(1)) {
        pie.kind = 1;
    } else {
        return std::nullopt;
    }
    const auto *entries = stats.find(pie.kind);
    if (!entries || entries->size() == 0)
        return std::nullopt;
    pie.stats = entries->values();
    pie.total = pie.kind != 0 ? list.totalStat().totalIncome() : list.totalStat().totalSpend();
    return pie;
}

PageArgs FlagSheet::toArgs() const
{
    PageArgs args {
        { QStringLiteral("totalNotBudget"), totalNotBudget },
        { QStringLiteral("totalNotCount"), totalNotCount },
        { QStringLiteral("initialIndex"), initialTab },
        { QStringLiteral("year"), period.year() },
        { QStringLiteral("month"), period.month() },
        { QStringLiteral("bookId"), bookId },
        { QStringLiteral("ownerId"), ownerId },
        { QStringLiteral("title"), title },
    };
    if (period.start())
        args[QStringLiteral("start")] = period.start()->toSecsSinceEpoch();
    if (period.end())
        args[QStringLiteral("end")] = period.end()->toSecsSinceEpoch();
    if (category)
        args[QStringLiteral("category")] = QString::fromStdString(category->toJson().dump());
    if (member)
        args[QStringLiteral("member")] = QString::fromStdString(member->toJson().dump());
    return args;
}

namespace {

// The record of type T written as JSON text under `key`; a text that does not parse is refused.
template<typename T> std::optional<T> flagSheetRecord(PageArgsReader &reader, const QString &key)
{
    const QString text = reader.textArg(key).value_or(QString());
    if (text.isEmpty())
        return std::nullopt;
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    std::optional<T> record;
    if (!json.is_discarded()) {
        try {
            record = T::fromJson(json);
        } catch (const std::exception &) {
            record.reset();
        }
    }
    if (!record)
        reader.invalid(key, QStringLiteral("is no record"));
    return record;
}

} // namespace

std::optional<FlagSheet> FlagSheet::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    FlagSheet sheet;
    sheet.title = reader.textArg(QStringLiteral("title")).value_or(QString());
    sheet.totalNotBudget = reader.doubleArg(QStringLiteral("totalNotBudget")).value_or(0);
    sheet.totalNotCount = reader.doubleArg(QStringLiteral("totalNotCount")).value_or(0);
    sheet.initialTab = reader.intArg(QStringLiteral("initialIndex")).value_or(0);
    const std::optional<qint64> start = reader.longArg(QStringLiteral("start"));
    const std::optional<qint64> end = reader.longArg(QStringLiteral("end"));
    const int year = reader.intArg(QStringLiteral("year")).value_or(-1);
    const int month = reader.intArg(QStringLiteral("month")).value_or(-1);
    const auto seconds = [](const std::optional<qint64> &value) -> std::optional<QDateTime> {
        return value ? std::optional(QDateTime::fromSecsSinceEpoch(*value)) : std::nullopt;
    };
    if (start || end)
        sheet.period.setTimeRangeFilter(seconds(start), seconds(end));
    else if (year >= 1)
        sheet.period = DateFilter::create(year, month);
    sheet.bookId = reader.longArg(QStringLiteral("bookId")).value_or(-1);
    sheet.ownerId = reader.textArg(QStringLiteral("ownerId")).value_or(QString());
    sheet.member = flagSheetRecord<BookMember>(reader, QStringLiteral("member"));
    sheet.category = flagSheetRecord<Category>(reader, QStringLiteral("category"));
    if (!reader.accept())
        return std::nullopt;
    return sheet;
}

} // namespace single_stat
