#pragma once

#include "base/records/currency_extra.h"
#include "base/records/json_utils.h"

#include <QList>
#include <QStringList>

#include <utility>

// Bill ids with an amount each, in the order received: the refunds ("rfds") or the
// reimbursement records ("bxs") of a bill. Keys are unique; a list stays small.
using BillAmountList = QList<std::pair<qint64, double>>;

// Everything about a bill that is not a column of its own: the old and the new form of
// reimbursement, refunds and their links, the fee or coupon, the flag bits, the currency record
// and the tag ids. Travels as an object in the bill's server form and as that object's JSON text
// in the bill's row. Not stored on its own.
//
// An old-style refund (one per bill) is present when "refundid" > 0 and "refundv" > 0 (a null
// "refundv" counting as 0); every operation looks at the old style first.
class BillExtra
{
public:
    // Flag bits.
    static constexpr qint64 kFlagNotCount = 1; // left out of income and expense totals
    static constexpr qint64 kFlagNotBudget = 2; // left out of budgets

    qint64 baoxiaoed = 0; // "baoxiaoed": 1 when reimbursed in the old style
    qint64 baoxiaotime = 0; // "baoxiaotime": kept and written back unchanged
    double baoxiaov = -1; // "baoxiaov": old-style reimbursed amount, -1 for none recorded
    double transfee = 0; // "transfee": fee (> 0) or coupon (< 0)
    qint64 refundid = -1; // "refundid": old style, the refund bill
    std::optional<double> refundv = 0.0; // "refundv": old style, the refunded amount
    std::optional<BillAmountList> rfds; // "rfds": refund bill id -> refunded amount
    qint64 refundsid = -1; // "refundsid": on a refund bill, the bill it refunds
    qint64 flag = 0; // "flag": kFlagNotCount | kFlagNotBudget
    std::optional<BillAmountList> bxs; // "bxs": reimbursement record id -> amount
    qint64 bxsid = -1; // "bxsid": on a reimbursement record, the reimbursed bill (> 0)
    std::optional<CurrencyExtra> curr; // "curr"
    std::optional<QStringList> tagIDs; // "tags": ids of the bill's tags, in the order chosen

    // Reads the bill's "extra" map. Throws JsonTypeError when "refundv" (with "refundid"
    // present) is not a number, "curr" is not an object or null, "rfds" / "bxs" is a non-empty
    // value that is not an object or one of their amounts is not a number.
    static BillExtra fromJson(const Json &map);
    Json toJson() const;

    bool hasOldRefund() const;
    bool hasBaoXiaoEdV2() const;
    QList<qint64> getBaoxiaoEDBillIds() const;
    int getBaoxiaoEDCount() const;
    bool hasRefunded() const;
    QList<qint64> getRefundBillIds() const;
    int getRefundCount() const;
    double getTotalRefundMoney() const;
    bool isHasFlag(qint64 bits) const { return (flag & bits) == bits; }

    // The lenient value readers shared by the record readers (see bean/json_utils.h).
    static qint64 parseAsInt(const Json &value, qint64 defaultValue = 0)
    {
        return ::parseAsInt(value, defaultValue);
    }
    static double parseAsDouble(const Json &value, double defValue = 0)
    {
        return ::parseAsDouble(value, defValue);
    }
    static std::optional<QStringList> parseJsonImages(const Json &map)
    {
        return ::parseJsonImages(map);
    }
    static std::optional<QStringList> parseJsonTags(const Json &map)
    {
        return ::parseJsonTags(map);
    }

    // The id -> amount map under `key`: none when missing, null or empty; keys are read with
    // parseAsInt (a key that is not an integer text gives 0), the first of equal keys wins.
    static std::optional<BillAmountList> parseMapList(const char *key, const Json &map);
    // The map written back with decimal text keys; null for none or an empty list.
    static Json convertMapList(const std::optional<BillAmountList> &list);
};
