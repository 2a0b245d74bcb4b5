// Repeat rules and installment splits against values worked out independently: cycle_reference.py
// computes the next 40 runs of a table of rules from the calendar, and the split of a table of
// plans in decimal arithmetic, at test time.

#include "base/cycle/installment_utils.h"
#include "base/cycle/repeat_task_utils.h"

#include "support/fake_clock.h"
#include "support/reference_script.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kScript = QStringLiteral("tests/base/cycle/cycle_reference.py");

QStringList referenceLines(const QString &kind)
{
    // One run of the script serves every test of the program.
    static const QStringList all = runReferenceScript(kScript).value_or(QStringList());
    QStringList out;
    for (const QString &line : all) {
        if (line.startsWith(kind + u' '))
            out << line;
    }
    return out;
}

// Whole cents of an amount that must be a whole number of cents; -1 (with a failure) otherwise.
qint64 exactCents(double amount, const std::string &what)
{
    const double cents = amount * 100.0;
    const double whole = std::round(cents);
    if (std::abs(cents - whole) > 1e-6) {
        ADD_FAILURE() << what << ": " << amount << " is no whole number of cents";
        return -1;
    }
    return qint64(whole);
}

} // namespace

// "repeat TYPE VALUES START TODAY D1 ... D40": the clock stands on TODAY, then on each run found.
TEST(CycleReference, RepeatRulesRunOnTheCalendarsDays)
{
    const QStringList lines = referenceLines(QStringLiteral("repeat"));
    ASSERT_GE(lines.size(), 30);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 5 + 40) << line.toStdString();
        RepeatConfig rule;
        rule.type = f[1];
        if (f[2] != u"-")
            rule.value = f[2].split(u',');
        const QString start = f[3];
        QDate day = QDate::fromString(f[4], Qt::ISODate);
        FakeClock clock(QDateTime(day, QTime(10, 0)).toMSecsSinceEpoch());
        for (int i = 0; i < 40; ++i) {
            const QDate expected = QDate::fromString(f[5 + i], Qt::ISODate);
            const std::optional<QDate> next = getNextRepeatTime(rule, start);
            ASSERT_TRUE(next) << f[1].toStdString() << " " << f[2].toStdString() << " from "
                              << start.toStdString() << ": no run after "
                              << day.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(*next, expected) << f[1].toStdString() << " " << f[2].toStdString()
                                       << " from " << start.toStdString() << ", run " << i + 1
                                       << " after " << day.toString(Qt::ISODate).toStdString();
            day = *next;
            clock.setWall(QDateTime(day, QTime(10, 0)));
        }
    }
}

// "periods START TODAY TOTAL EXECUTED NEXT D1 ... D40": a plan started at 09:30, seen at 10:00.
TEST(CycleReference, InstallmentPeriodsFallOnTheStartDayOrTheMonthsLastDay)
{
    const QStringList lines = referenceLines(QStringLiteral("periods"));
    ASSERT_GE(lines.size(), 8);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 6 + 40) << line.toStdString();
        const std::string name = line.section(u' ', 1, 3).toStdString();
        const QDateTime start(QDate::fromString(f[1], Qt::ISODate), QTime(9, 30));
        const QDateTime now(QDate::fromString(f[2], Qt::ISODate), QTime(10, 0));
        const int total = f[3].toInt();
        for (int i = 0; i < 40; ++i) {
            const QDateTime period = installmentPeriodTime(start.toSecsSinceEpoch(), i);
            EXPECT_EQ(period.date().toString(Qt::ISODate), f[6 + i])
                << name << ", period " << i + 1;
            EXPECT_EQ(period.time(), i == 0 ? QTime(9, 30) : QTime(0, 0))
                << name << ", period " << i + 1;
        }
        FakeClock clock(now.toMSecsSinceEpoch());
        EXPECT_EQ(getInstallmentExecutedCount(start.toSecsSinceEpoch(), total), f[4].toInt())
            << name;
        const std::optional<QDateTime> next
            = getInstallmentNextRepeatDate(start.toSecsSinceEpoch(), now, total);
        EXPECT_EQ(next ? next->date().toString(Qt::ISODate) : QStringLiteral("-"), f[5]) << name;
    }
}

// "plan TOTAL FEE N LEFTTYPE FEETYPE A B P1:I1 ... PN:IN" in cents; the periods of every plan add
// up to its total and its interest to the cent.
TEST(CycleReference, InstallmentPeriodsSplitTheTotalToTheCent)
{
    const QStringList lines = referenceLines(QStringLiteral("plan"));
    ASSERT_GE(lines.size(), 60);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        ASSERT_GE(f.size(), 8) << line.toStdString();
        const int n = f[3].toInt();
        ASSERT_EQ(f.size(), 8 + n) << line.toStdString();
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

        const std::optional<InstallmentSplit> split
            = getInstallmentLeftValue(plan.totalMoney, n, data.lefttype);
        ASSERT_TRUE(split) << name;
        EXPECT_EQ(exactCents(split->first, name), f[6].toLongLong()) << name << ": split";
        EXPECT_EQ(exactCents(split->second, name), f[7].toLongLong()) << name << ": split";

        const QList<Bill> bills = generatePlanBills(plan);
        EXPECT_EQ(bills.size(), std::min(n, kInstallmentPreviewLimit)) << name;
        qint64 principalSum = 0;
        qint64 interestSum = 0;
        for (int i = 0; i < n; ++i) {
            const InstallmentSplit period = installmentPeriodAmounts(plan, i);
            const std::string at = name + ", period " + std::to_string(i + 1);
            const qint64 principal = exactCents(period.first, at);
            const qint64 interest = exactCents(period.second, at);
            EXPECT_EQ(QString::number(principal) + u':' + QString::number(interest), f[8 + i])
                << at;
            if (i < bills.size()) {
                EXPECT_EQ(exactCents(bills[i].money, at), principal + interest) << at;
            }
            principalSum += principal;
            interestSum += interest;
        }
        EXPECT_EQ(principalSum, qRound64(plan.totalMoney * 100)) << name;
        EXPECT_EQ(interestSum, qRound64(plan.totalFee * 100)) << name;
    }
}
