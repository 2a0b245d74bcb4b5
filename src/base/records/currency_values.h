#pragma once

#include "base/records/currency_extra.h"
#include "base/utils/money/money_settings.h"

#include <QString>

#include <optional>

class Asset;
class Bill;

// The bill editor's model of an amount in up to three currencies: the source currency (in which
// the amount is entered), the target currency (the account's) and the base currency (the
// user's). The editor builds it from a bill or from the chosen accounts, its currency dialog
// edits a copy, and on saving it becomes the bill's currency record.
//
// An account's currency is its own code, or the base currency when it has none; the base
// currency is by default the one the user's switches give. Codes compare
// as texts; a null code equals only null.
class CurrencyValues : public CurrencyExtra
{
public:
    double srcFeeOrCoupon = 0; // fee (> 0) or coupon (< 0) in the source currency
    bool srcEditable = true; // the dialog lets the user change the source amount
    bool feeEditable = true; // the dialog lets the user change the fee or coupon

    // The model of a bill's currency record with its fee or coupon; none without a record.
    static std::optional<CurrencyValues> fromBill(const Bill &bill);
    // The model of a new expense, income or other non-transfer bill.
    static CurrencyValues fromNonTransfer(const QString &srcSymbol, const Asset *asset,
        double money, double fee, double coupon,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());
    // The model of a transfer or repayment between two accounts.
    static CurrencyValues fromTransfer(const Asset *from, const Asset *to, double money, double fee,
        double coupon, const QString &baseCurrency = MoneySettings::current().getBaseCurrency());

    CurrencyExtra toCurrencyExtra() const { return *this; }

    // The currency record to store with a bill of `type` paid from `asset`; none when the
    // amount needs no record (entered in the account's currency, which is the base currency).
    // Converted values are kept only when entered (above 0).
    static std::optional<CurrencyExtra> getCurrencyExtra(int type, const Asset *asset,
        const CurrencyValues *values,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());

    // A new source account was chosen: the source currency follows it and the converted values
    // start over. Answers whether the model changed.
    static bool onSrcAssetChange(const Asset *asset, CurrencyValues *values,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());
    // A new source amount: converted amounts keep their rate to it (rounded to 2 decimals).
    // Answers whether a converted amount was rescaled. A converted amount whose rate cannot be
    // known (the old source amount was 0) becomes 0, not entered, so that it is asked for again.
    static bool onSrcValueChange(CurrencyValues *values, double newValue);
    // The conversion `confirmed` carried over to a new source amount and fee (> 0) or coupon
    // (< 0), as the bill editor needs it when its amount, fee or coupon changes after the
    // conversion was confirmed. Each converted amount keeps the rate it was confirmed at and is
    // rounded to 2 decimals: the target amount follows the source amount less the fee or coupon
    // (the amount the conversion dialog converts), and so does a base amount in the target
    // currency; any other base amount follows the whole source amount. An amount whose rate
    // cannot be known (what it was converted from was 0) becomes 0, not entered, and so does one
    // whose new amount is 0 (a fee as large as the source amount). The caller keeps `confirmed`
    // and works every change out from it, so that a run of changes does not round upon
    // rounding. A source amount of 0 or less changes nothing.
    static CurrencyValues rescaledTo(
        const CurrencyValues &confirmed, double srcValue, double feeOrCoupon);
    // All the values, the fee or coupon and the editable flags alike.
    bool sameValues(const CurrencyValues &other) const;

    // Whether the editor must ask for converted amounts before saving.
    static bool needConvert(int type, const Asset *srcAsset, const Asset *targetAsset,
        const CurrencyValues *values,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());

    QString toString() const;

private:
    static double feeOrCoupon(double fee, double coupon);
};
