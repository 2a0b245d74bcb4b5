// A credit card's statement months and cycles, interest-free periods, next repayment dates (and
// the days until them) and the repayment day of the grace-period list, against
// card_reference.py, which works them out with Python's datetime, calendar and zoneinfo at test
// time: statement days at month ends, in February of leap and common years, the statement-day
// rule on and off, across year ends.

#include "base/asset/grace_period_presenter.h"
#include "base/records/bill_list/bill_group_credit.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/credit_info.h"
#include "base/records/grace_period.h"

#include "support/fake_clock.h"
#include "support/reference_script.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A northern and a southern summer time, and a zone whose clocks change at midnight.
const QList<QByteArray> kCardZones { "Europe/Berlin", "Australia/Sydney", "America/Santiago" };

CreditInfo card(const QString &stateDay, const QString &payDate, const QString &stateIn = {})
{
    CreditInfo info;
    info.statedate = stateDay.toInt();
    info.paydate2 = payDate;
    info.statein = stateIn.toInt();
    return info;
}

QDate isoDay(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

qint64 noonMs(const QDate &day)
{
    return QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
}

} // namespace

TEST(CardReference, StatementsAndRepaymentsFollowTheCalendar)
{
    for (const QByteArray &zone : kCardZones) {
        ScopedTimeZone scope(zone);
        const QStringList lines = runReferenceScript(
            QStringLiteral("tests/base/records/card_reference.py"), { QString::fromLatin1(zone) })
                                      .value_or(QStringList());
        ASSERT_GT(lines.size(), 40000) << zone.constData();
        std::map<std::string, int> checked;
        for (const QString &line : lines) {
            const QStringList f = line.split(u' ');
            const QString &kind = f[0];
            QString got;
            if (kind == u"month") {
                got = QString::number(RangeBillListCredit::getStartCreditMonth(
                    f[1].toLongLong(), f[2].toInt(), f[3] == u"1"));
            } else if (kind == u"cycle") {
                got = BillGroupCredit(f[1].toLongLong(), f[2].toInt(), f[3] == u"1", {})
                          .getDateRange()
                          .remove(u' ');
                if (got.isEmpty())
                    got = QStringLiteral("none");
            } else if (kind == u"grace") {
                const CreditInfo info = card(f[2], f[3], f[4]);
                const QDate today = isoDay(f[1]);
                got = QString::number(GracePeriod::calculateCurrentGracePeriod(info, today)) + u' '
                    + QString::number(GracePeriod::calculateMaxGracePeriod(info, today));
            } else if (kind == u"next") {
                FakeClock clock(noonMs(isoDay(f[1])));
                const std::optional<QDate> next = card(f[2], f[3]).getNextPayDate();
                got = next ? next->toString(Qt::ISODate) : QStringLiteral("none");
            } else if (kind == u"count") {
                FakeClock clock(noonMs(isoDay(f[1])));
                const std::optional<QDate> next = card(f[2], f[3]).getNextPayDate();
                got = next ? QString::number(CreditInfo::getNextPayDayCount(*next))
                           : QStringLiteral("none");
            } else if (kind == u"payday") {
                FakeClock clock(noonMs(isoDay(f[1])));
                got = GracePeriodPresenter::statementText(card(f[2], f[3])).right(2);
                got = QString::number(got.toInt());
            } else {
                continue;
            }
            ++checked[kind.toStdString()];
            const int expectedFields = kind == u"grace" ? 2 : 1;
            const QString expected = f.mid(f.size() - expectedFields).join(u' ');
            EXPECT_EQ(got.toStdString(), expected.toStdString())
                << zone.constData() << ": " << line.toStdString();
        }
        for (const char *kind : { "month", "cycle", "grace", "next", "count", "payday" })
            EXPECT_GT(checked[kind], 3000) << zone.constData() << " " << kind;
    }
}
