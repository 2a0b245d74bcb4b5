#include "base/reimburse/bx_distribution.h"

#include "base/utils/decimal.h"

#include <algorithm>

namespace {

double notBelowZero(double value)
{
    return value < 0 ? 0.0 : value;
}

// The share of a converted value for `part` of the source value, never above what is left.
double convertedShare(double part, double rate, double rest)
{
    const double share = notBelowZero(Decimal::round(part * rate, 2));
    return std::min(share, notBelowZero(rest));
}

} // namespace

QList<Bill> BxDistribution::sortByTimeAsc(QList<Bill> bills)
{
    std::stable_sort(bills.begin(), bills.end(), [](const Bill &a, const Bill &b) {
        if (a.time != b.time)
            return a.time < b.time;
        if (a.packId != b.packId)
            return a.packId < b.packId;
        return a.id < b.id;
    });
    return bills;
}

Json BxDistribution::build(const QList<Bill> &selected, double amount,
    const std::optional<CurrencyExtra> &conversion, const QString &baseCurrency)
{
    const QList<Bill> bills = sortByTimeAsc(selected);
    const qsizetype n = bills.size();
    Json out = Json::object();
    if (!conversion) {
        double rest = amount;
        for (qsizetype i = 0; i < n; ++i) {
            const Bill &bill = bills.at(i);
            double part;
            if (i < n - 1) {
                part = std::min(notBelowZero(bill.getRealMoney(baseCurrency)), notBelowZero(rest));
                rest = Decimal::sub(rest, part);
            } else {
                part = notBelowZero(rest);
            }
            out[QString::number(bill.id).toStdString()] = Json { { "money", part } };
        }
        return out;
    }

    const CurrencyExtra &c = *conversion;
    const double baseRate = c.srcValue != 0 ? c.baseValue / c.srcValue : 0.0;
    const double targetRate = c.srcValue != 0 ? c.targetValue / c.srcValue : 0.0;
    double restS = c.srcValue;
    double restT = c.targetValue;
    double restB = c.baseValue;
    for (qsizetype i = 0; i < n; ++i) {
        const Bill &bill = bills.at(i);
        double s;
        double t;
        double b;
        if (i < n - 1) {
            s = std::min(notBelowZero(bill.getRealMoney(baseCurrency)), notBelowZero(restS));
            b = convertedShare(s, baseRate, restB);
            t = convertedShare(s, targetRate, restT);
            restS = Decimal::sub(restS, s);
            restB = Decimal::sub(restB, b);
            restT = Decimal::sub(restT, t);
        } else {
            s = notBelowZero(restS);
            t = notBelowZero(restT);
            b = notBelowZero(restB);
        }
        CurrencyExtra part;
        part.srcSymbol = c.srcSymbol;
        part.srcValue = s;
        part.targetSymbol = c.targetSymbol;
        part.targetValue = t;
        part.baseSymbol = c.baseSymbol;
        part.baseValue = b;
        out[QString::number(bill.id).toStdString()] = Json { { "curr", part.toJson() } };
    }
    return out;
}
