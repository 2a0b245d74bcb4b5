// Installment plans against a generated table worked out independently: installment_reference.py
// splits every count from 2 to 36 under every pair of rules, with awkward amounts, in decimal
// arithmetic, and gives the day of each period of plans started on month ends, at test time.

#include "base/cycle/installment_utils.h"

#include "support/fake_clock.h"
#include "support/reference_script.h"
#include "support/scoped_time_zone.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QStringList installmentReferenceLines(const QString &kind)
{
    // One run of the script serves every test of the program.
    static const QStringList all
        = runReferenceScript(QStringLiteral("tests/base/cycle/installment_reference.py"))
              .value_or(QStringList());
    QStringList out;
    for (const QString &line : all) {
        if (line.startsWith(kind + u' '))
            out << line;
    }
    return out;
}

// 128 bits: 12 digits and 8 decimals overflow 64.
__extension__ typedef __int128 Units;

// An amount in units of 10^-8 by its shortest decimal form rounded to 8 decimals, so 99999999.99
// is 9999999999000000 and a double sum's 4567.910000000001 is 456791000000.
Units unitsOf(double amount)
{
    const QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    const Units units = Units((point < 0 ? text : text.left(point)).toLongLong()) * 100'000'000
        + decimals.leftJustified(8, u'0').left(8).toLongLong();
    return decimals.size() > 8 && decimals[8] >= u'5' ? units + 1 : units;
}

QString unitsText(Units units)
{
    if (units < 0)
        return u'-' + unitsText(-units);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(units % 10)));
        units /= 10;
    } while (units > 0);
    return digits;
}

} // namespace

// "plan TOTAL FEE N LEFTTYPE FEETYPE P1:I1 ... PN:IN" in units of 10^-8: every period's principal
// and interest, the preview bills carrying their sum, and the periods adding up to the plan's
// totals to the last decimal.
TEST(InstallmentReference, EveryCountAndRuleSplitsAwkwardAmountsToTheLastDecimal)
{
    const QStringList lines = installmentReferenceLines(QStringLiteral("plan"));
    ASSERT_GE(lines.size(), 1500);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_GE(f.size(), 6) << line.toStdString();
        const int n = f[3].toInt();
        ASSERT_EQ(f.size(), 6 + n) << line.toStdString();
        const std::string name = line.section(u' ', 1, 5).toStdString();
        Installment plan;
        plan.totalMoney = f[1].toDouble();
        plan.totalFee = f[2].toDouble();
        plan.totalCount = n;
        plan.startInSec = QDateTime(QDate(2024, 1, 31), QTime(9, 30)).toSecsSinceEpoch();
        InstallmentData data;
        data.lefttype = f[4];
        data.feetype = f[5];
        plan.data = data;

        const QList<Bill> bills = generatePlanBills(plan);
        ASSERT_EQ(bills.size(), n) << name;
        Units principalSum = 0;
        Units interestSum = 0;
        for (int i = 0; i < n; ++i) {
            const std::string at = name + ", period " + std::to_string(i + 1);
            const InstallmentSplit period = installmentPeriodAmounts(plan, i);
            const Units principal = unitsOf(period.first);
            const Units interest = unitsOf(period.second);
            EXPECT_EQ(unitsText(principal) + u':' + unitsText(interest), f[6 + i]) << at;
            // A double sum, to well within a cent also for 12 digits.
            EXPECT_NEAR(bills[i].money, double(principal + interest) / 1e8, 1e-3) << at;
            principalSum += principal;
            interestSum += interest;
        }
        // To the last decimal, but for what the average's rounding to 8 decimals drops when it
        // lands on whole cents (7.00000001 over 4 is 1.75 a period).
        EXPECT_EQ(unitsText(principalSum), unitsText(unitsOf(plan.totalMoney))) << name;
        EXPECT_NEAR(double(interestSum), double(unitsOf(plan.totalFee)), n / 2.0) << name;

        // The split the tips explain is the one the periods carry.
        const std::optional<InstallmentSplit> split
            = getInstallmentLeftValue(plan.totalMoney, n, data.lefttype);
        ASSERT_TRUE(split) << name;
        const bool firstFamily = installment::isFirstFamily(data.lefttype);
        EXPECT_EQ(split->first, installmentPeriodAmounts(plan, 0).first) << name;
        EXPECT_EQ(split->second, installmentPeriodAmounts(plan, firstFamily ? 1 : n - 1).first)
            << name;
    }
}

// "dates START N D1 ... DN": a plan started at 09:30 on START; the first period keeps the time of
// day, the later ones fall at 00:00 of their day, in the preview bills too.
TEST(InstallmentReference, PeriodsOfMonthEndStartsFallOnTheCalendarsDays)
{
    const QStringList lines = installmentReferenceLines(QStringLiteral("dates"));
    ASSERT_GE(lines.size(), 40);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_GE(f.size(), 3) << line.toStdString();
        const int n = f[2].toInt();
        ASSERT_EQ(f.size(), 3 + n) << line.toStdString();
        const QDateTime start(QDate::fromString(f[1], Qt::ISODate), QTime(9, 30));
        Installment plan;
        plan.totalMoney = 100;
        plan.totalCount = n;
        plan.startInSec = start.toSecsSinceEpoch();
        plan.data = InstallmentData();
        const QList<Bill> bills = generatePlanBills(plan);
        ASSERT_EQ(bills.size(), n) << f[1].toStdString();
        for (int i = 0; i < n; ++i) {
            const std::string at = f[1].toStdString() + ", period " + std::to_string(i + 1);
            const QDateTime expected(
                QDate::fromString(f[3 + i], Qt::ISODate), i == 0 ? QTime(9, 30) : QTime(0, 0));
            EXPECT_EQ(installmentPeriodTime(plan.startInSec.value(), i), expected) << at;
            EXPECT_EQ(bills[i].time, expected.toSecsSinceEpoch()) << at;
        }
    }
}

// "seen START N TODAY EXECUTED NEXT": a plan started at 09:30 on START, seen at 10:00 on TODAY.
TEST(InstallmentReference, ExecutedAndNextPeriodsOnTheDaysAroundEachPeriod)
{
    const QStringList lines = installmentReferenceLines(QStringLiteral("seen"));
    ASSERT_GE(lines.size(), 1000);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        const std::string name = line.section(u' ', 1, 3).toStdString();
        const qint64 start
            = QDateTime(QDate::fromString(f[1], Qt::ISODate), QTime(9, 30)).toSecsSinceEpoch();
        const QDateTime now(QDate::fromString(f[3], Qt::ISODate), QTime(10, 0));
        const int total = f[2].toInt();
        FakeClock clock(now.toMSecsSinceEpoch());
        EXPECT_EQ(getInstallmentExecutedCount(start, total), f[4].toInt()) << name;
        const std::optional<QDateTime> next = getInstallmentNextRepeatDate(start, now, total);
        EXPECT_EQ(next ? next->date().toString(Qt::ISODate) : QStringLiteral("-"), f[5]) << name;
    }
}

// "zdates ZONE START N T1 ... TN": where the clock skips midnight a later period falls at the
// first instant of its day, in the period times and the preview bills alike.
TEST(InstallmentReference, PeriodsOnDaysWhoseMidnightIsSkippedStartWithTheDay)
{
    const QStringList lines = installmentReferenceLines(QStringLiteral("zdates"));
    ASSERT_GE(lines.size(), 5);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_GE(f.size(), 4) << line.toStdString();
        const int n = f[3].toInt();
        ASSERT_EQ(f.size(), 4 + n) << line.toStdString();
        ScopedTimeZone zone(f[1].toUtf8());
        Installment plan;
        plan.totalMoney = 100;
        plan.totalCount = n;
        plan.startInSec = f[4].toLongLong();
        plan.data = InstallmentData();
        const QList<Bill> bills = generatePlanBills(plan);
        ASSERT_EQ(bills.size(), n) << line.toStdString();
        for (int i = 0; i < n; ++i) {
            const std::string at
                = line.section(u' ', 1, 2).toStdString() + ", period " + std::to_string(i + 1);
            EXPECT_EQ(installmentPeriodTime(f[4].toLongLong(), i).toSecsSinceEpoch(),
                f[4 + i].toLongLong())
                << at;
            EXPECT_EQ(bills[i].time, f[4 + i].toLongLong()) << at;
        }
    }
}
