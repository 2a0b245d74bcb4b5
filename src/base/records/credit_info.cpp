#include "base/records/credit_info.h"

#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

#include <QDebug>

namespace {

// The calendar date of year/month/day, carrying surplus over as calendar dates do (month 0 is
// December of the year before, day 31 of April is 1 May).
QDate carriedPayDate(int year, int month, int day)
{
    return makeLocalDateTime(year, month, day).date();
}

// A repayment-day text in its normal form: "Nd" or "N" with N read leniently, none below 1.
QString normalisedPayDate(const Json &value)
{
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        if (!text.empty() && text.back() == 'd') {
            const qint64 n = parseAsInt(Json(text.substr(0, text.size() - 1)));
            return n < 1 ? QString() : QString::number(n) + u'd';
        }
    }
    const qint64 n = parseAsInt(value);
    return n < 1 ? QString() : QString::number(n);
}

} // namespace

CreditInfo CreditInfo::fromJson(const Json &map)
{
    JsonReader r(map, "CreditInfo");
    CreditInfo info;
    if (const Json *payDate = r.find("paydate2")) {
        if (!payDate->is_null() && !payDate->is_string())
            r.fail("paydate2", "a text or null", *payDate);
        info.paydate2 = normalisedPayDate(*payDate);
    } else if (r.has("paydate")) {
        const qint64 legacy = r.intOr("paydate", -1);
        if (legacy >= 1)
            info.paydate2 = QString::number(legacy);
    }
    info.statedate = int(r.intOr("statedate", -1));
    info.limit = r.numberOr("limit", -1.0);
    info.shareid = r.optInt("shareid");
    info.statein = int(r.intOr("statein", 0));
    return info;
}

Json CreditInfo::toJson() const
{
    Json json = Json::object();
    json["statedate"] = jsonOptional(statedate);
    json["paydate2"] = jsonText(paydate2);
    json["limit"] = jsonOptional(limit);
    json["statein"] = statein;
    if (shareid)
        json["shareid"] = *shareid;
    return json;
}

bool CreditInfo::isLaterPayDate(const QString &payDate)
{
    return !payDate.isNull() && payDate.endsWith(u'd');
}

int CreditInfo::getPayDateInt(const QString &payDate)
{
    const QString digits = isLaterPayDate(payDate) ? payDate.left(payDate.indexOf(u'd')) : payDate;
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok) {
        qDebug() << "CreditInfo: cannot read the repayment day" << payDate;
        return 0;
    }
    return n;
}

QString CreditInfo::buildPayDate(int n, bool fixed)
{
    return fixed ? QString::number(n) : QString::number(n) + u'd';
}

std::optional<QDate> CreditInfo::getNextPayDate() const
{
    if (paydate2.isEmpty())
        return std::nullopt;
    const int n = getPayDateInt(paydate2);
    const QDate today = Clock::now().date();

    if (isLaterPayDate(paydate2)) {
        if (!statedate || *statedate <= 0)
            return std::nullopt;
        // Statement dates grow with their month, so the first repayment date not before today
        // is the next one due. Start early enough that the statement of two or more months ago,
        // whose repayment may still lie ahead (statement day 31 and "31d" seen on 1 March: the
        // January statement is due on 3 March), is not skipped.
        int month = today.month() - 2 - n / 28;
        for (;; ++month) {
            const QDate payDate = carriedPayDate(today.year(), month, *statedate).addDays(n);
            if (payDate >= today)
                return payDate;
        }
    }
    if (n < today.day())
        return carriedPayDate(today.year(), today.month() + 1, n);
    return carriedPayDate(today.year(), today.month(), n);
}

int CreditInfo::getNextPayDayCount(const QDate &date)
{
    const QDate today = Clock::now().date();
    // A date ahead counts its calendar days: by day of month alone, a repayment on 3 March
    // seen on 1 February (fixed day 31 of February running on) read as due in 2 days.
    if (date >= today)
        return static_cast<int>(today.daysTo(date));
    const int a = today.day();
    const int b = date.day();
    if (b >= a)
        return b - a;
    return b + today.daysInMonth() - a;
}
