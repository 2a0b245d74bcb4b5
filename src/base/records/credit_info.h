#pragma once

#include "base/records/ibean.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class Asset;

// The credit-card settings of an account: statement day, repayment day, limit, shared limit.
//
// The repayment day `paydate2` is "N" for the fixed day N of every month, or "Nd" for N days
// after the statement date; a null text means none.
class CreditInfo : public IBean
{
public:
    std::optional<int> statedate; // statement day 1 to 31; 0 or less means none
    QString paydate2;
    std::optional<double> limit; // -1 means none
    std::optional<qint64> shareid; // the main card whose limit this card shares
    int statein = 0; // 1: bills on the statement day close with that statement
    // Filled by the callers that load the card list, never read nor written: the main card named
    // by `shareid`, and the combined used amount of the main card and every card sharing it.
    std::shared_ptr<const Asset> shareAsset;
    std::optional<double> shareMoney;

    // Reads the server or table form; a value of the wrong kind throws JsonTypeError.
    static CreditInfo fromJson(const Json &map);
    Json toJson() const override;

    // The repayment-day text is N days after the statement date ("Nd").
    static bool isLaterPayDate(const QString &payDate);
    // The day number of a repayment-day text; 0 when it cannot be read.
    static int getPayDateInt(const QString &payDate);
    // "N" for a fixed day, "Nd" for N days after the statement date.
    static QString buildPayDate(int n, bool fixed);

    // The next local date on which the card is to be repaid, not before today; none without a
    // repayment day (or, for "Nd", without a statement day).
    std::optional<QDate> getNextPayDate() const;
    // Days from today to `date`: its calendar days when it is today or later; for an earlier
    // date counted by day of month only (never negative).
    static int getNextPayDayCount(const QDate &date);
};
