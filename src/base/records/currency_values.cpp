/*
 * Builds and updates the amounts of a bill in its source, target and base currencies. A model
 * starts from a stored record or from the chosen accounts, is changed in place as the account or
 * amount changes, and is reduced by getCurrencyExtra to the record to store. needConvert compares
 * it with the accounts to tell whether converted amounts must still be asked for. Throughout, a
 * converted amount of 0 means not entered, and currency codes are compared by one helper that
 * keeps null apart from empty.
 */
#include "base/records/currency_values.h"

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"

#include <cmath>

namespace {

bool same(const QString &a, const QString &b)
{
    // QString's == treats a null and an empty text as equal, so the null states are compared as
    // well.
    return a.isNull() == b.isNull() && a == b;
}

QString currencyOf(const Asset *asset, const QString &baseCurrency)
{
    if (!asset || asset->currency.isNull())
        return baseCurrency;
    return asset->currency;
}

bool isTransferLike(int type)
{
    return type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay;
}

} // namespace

double CurrencyValues::feeOrCoupon(double fee, double coupon)
{
    // A fee wins over a coupon, and negative inputs count as 0: fee 2 with coupon 5 gives 2,
    // coupon 5 alone gives -5.
    if (fee > 0)
        return fee;
    if (coupon > 0)
        return -coupon;
    return 0;
}

std::optional<CurrencyValues> CurrencyValues::fromBill(const Bill &bill)
{
    const CurrencyExtra *record = bill.getCurrencyExtra();
    if (!record)
        return std::nullopt;
    CurrencyValues v;
    // Only the CurrencyExtra part is assigned, so the editable flags keep their default of true
    // and the fee or coupon has to be filled in separately.
    static_cast<CurrencyExtra &>(v) = *record;
    v.srcFeeOrCoupon = bill.extra->transfee;
    return v;
}

CurrencyValues CurrencyValues::fromNonTransfer(const QString &srcSymbol, const Asset *asset,
    double money, double fee, double coupon, const QString &baseCurrency)
{
    CurrencyValues v;
    v.srcSymbol = srcSymbol;
    v.srcValue = money;
    // Only the target and base codes are set here, not their amounts, which is why needConvert can
    // still ask for a conversion.
    v.targetSymbol = currencyOf(asset, baseCurrency);
    v.baseSymbol = baseCurrency;
    v.srcFeeOrCoupon = feeOrCoupon(fee, coupon);
    return v;
}

CurrencyValues CurrencyValues::fromTransfer(const Asset *from, const Asset *to, double money,
    double fee, double coupon, const QString &baseCurrency)
{
    CurrencyValues v;
    v.srcSymbol = currencyOf(from, baseCurrency);
    v.srcValue = money;
    v.targetSymbol = currencyOf(to, baseCurrency);
    v.baseSymbol = baseCurrency;
    v.srcFeeOrCoupon = feeOrCoupon(fee, coupon);
    return v;
}

std::optional<CurrencyExtra> CurrencyValues::getCurrencyExtra(
    int type, const Asset *asset, const CurrencyValues *values, const QString &baseCurrency)
{
    if (!values)
        return std::nullopt;
    // Transfers and repayments skip these tests and get a record whenever there are values, even
    // if all is in the base currency.
    if (!isTransferLike(type)) {
        if (!asset) {
            if (values->srcSymbol.isNull() || same(values->srcSymbol, baseCurrency))
                return std::nullopt;
        } else {
            const QString account = currencyOf(asset, baseCurrency);
            // Both must match: a USD amount on a USD account still gets a record when the base
            // currency is CNY.
            if (same(account, values->srcSymbol) && same(account, baseCurrency))
                return std::nullopt;
        }
    }
    CurrencyExtra record;
    record.srcSymbol = values->srcSymbol;
    record.srcValue = values->srcValue;
    // Code and amount are stored together or not at all, so a record never gains a target code
    // without a positive amount. The base pair below follows the same rule.
    if (!values->targetSymbol.isNull() && values->targetValue > 0) {
        record.targetSymbol = values->targetSymbol;
        record.targetValue = values->targetValue;
    }
    if (!values->baseSymbol.isNull() && values->baseValue > 0) {
        record.baseSymbol = values->baseSymbol;
        record.baseValue = values->baseValue;
    }
    return record;
}

bool CurrencyValues::onSrcAssetChange(
    const Asset *asset, CurrencyValues *values, const QString &baseCurrency)
{
    if (!values)
        return false;
    // Without an account only the source code is cleared, and the answer is true even if it was
    // null already.
    if (!asset) {
        values->srcSymbol = QString();
        return true;
    }
    const QString account = currencyOf(asset, baseCurrency);
    if (same(account, values->srcSymbol))
        return false;
    values->srcSymbol = account;
    // With both codes null, getCurrencyExtra stores neither converted pair until a currency is set
    // again.
    values->targetSymbol = QString();
    values->baseSymbol = QString();
    values->targetValue = 0;
    return true;
}

bool CurrencyValues::onSrcValueChange(CurrencyValues *values, double newValue)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative amounts.
    if (!values || !(newValue > 0))
        return false;
    const double oldValue = values->srcValue;
    const auto rescale = [&](double converted) {
        if (!(oldValue > 0))
            return 0.0;
        // With 100 converted to 720, a new amount of 50 gives 50 * 7.2 = 360. A result that
        // overflows becomes 0, which counts as not entered.
        const double scaled = Decimal::multiple(newValue, converted / oldValue);
        return std::isfinite(scaled) ? scaled : 0.0;
    };
    bool rescaled = false;
    // A non-null code is enough to count as rescaled, even if its amount was 0 and stays 0.
    if (!values->targetSymbol.isNull()) {
        values->targetValue = rescale(values->targetValue);
        rescaled = true;
    }
    if (!values->baseSymbol.isNull()) {
        values->baseValue = rescale(values->baseValue);
        rescaled = true;
    }
    values->srcValue = newValue;
    return rescaled;
}

CurrencyValues CurrencyValues::rescaledTo(
    const CurrencyValues &confirmed, double srcValue, double feeOrCoupon)
{
    // Unchanged input returns the confirmed amounts exactly, without rounding them again.
    if (!(srcValue > 0)
        || (srcValue == confirmed.srcValue && feeOrCoupon == confirmed.srcFeeOrCoupon))
        return confirmed;
    const auto rescale = [](double converted, double from, double to) {
        if (!(from > 0) || !(to > 0))
            return 0.0;
        const double scaled = Decimal::multiple(to, converted / from);
        return std::isfinite(scaled) ? scaled : 0.0;
    };
    // The absolute value is used because a coupon, stored as a negative number, reduces the
    // converted amount just as a fee does.
    const double oldNet = Decimal::sub(confirmed.srcValue, std::abs(confirmed.srcFeeOrCoupon));
    const double newNet = Decimal::sub(srcValue, std::abs(feeOrCoupon));
    CurrencyValues values = confirmed;
    values.srcValue = srcValue;
    values.srcFeeOrCoupon = feeOrCoupon;
    // Confirmed at 100 with fee 10 and target 180, the net is 90; a new 200 with fee 20 has net
    // 180, so the target becomes 180 * (180 / 90) = 360.
    values.targetValue = rescale(confirmed.targetValue, oldNet, newNet);
    // A base amount in the target currency has to use the same net amounts as the target, or the
    // two would drift apart.
    values.baseValue = same(confirmed.baseSymbol, confirmed.targetSymbol)
        ? rescale(confirmed.baseValue, oldNet, newNet)
        : rescale(confirmed.baseValue, confirmed.srcValue, srcValue);
    return values;
}

bool CurrencyValues::sameValues(const CurrencyValues &other) const
{
    return same(srcSymbol, other.srcSymbol) && srcValue == other.srcValue
        && same(targetSymbol, other.targetSymbol) && targetValue == other.targetValue
        && same(baseSymbol, other.baseSymbol) && baseValue == other.baseValue
        && srcFeeOrCoupon == other.srcFeeOrCoupon && srcEditable == other.srcEditable
        && feeEditable == other.feeEditable;
}

bool CurrencyValues::needConvert(int type, const Asset *srcAsset, const Asset *targetAsset,
    const CurrencyValues *values, const QString &baseCurrency)
{
    if (isTransferLike(type)) {
        // With either account still unchosen its currency is unknown, so the answer is yes.
        if (!srcAsset || !targetAsset)
            return true;
        const QString from = currencyOf(srcAsset, baseCurrency);
        const QString to = currencyOf(targetAsset, baseCurrency);
        if (!values)
            return !(same(from, baseCurrency) && same(to, baseCurrency));
        // Here only the codes are compared, so choosing an account in another currency makes an
        // earlier conversion out of date.
        return !(same(values->srcSymbol, from) && same(values->targetSymbol, to)
            && same(values->baseSymbol, baseCurrency));
    }
    // The null test comes first because this line runs before the branches below deal with missing
    // values.
    const bool bothEntered = values && values->srcValue > 0 && values->targetValue > 0;
    if (!srcAsset) {
        if (!values)
            return false;
        if (same(values->srcSymbol, baseCurrency))
            return false;
        // Without an account the conversion must lead to the base currency: with base CNY, USD to
        // EUR is asked for again, while USD to CNY passes once both amounts are above 0.
        if (!same(values->targetSymbol, baseCurrency))
            return true;
        return !bothEntered;
    }
    const QString account = currencyOf(srcAsset, baseCurrency);
    if (!values)
        return !same(account, baseCurrency);
    if (same(values->srcSymbol, baseCurrency) && same(account, baseCurrency))
        return false;
    // The account's currency must be one side of the conversion, either as the source or as the
    // target.
    if (!same(values->srcSymbol, account) && !same(values->targetSymbol, account))
        return true;
    return !bothEntered;
}

QString CurrencyValues::toString() const
{
    // Null is written as a word so that it can be told from an empty code; the editable flags are
    // left out, though sameValues compares them.
    const auto text = [](const QString &s) { return s.isNull() ? QStringLiteral("null") : s; };
    return QStringLiteral("srcSymbol=") + text(srcSymbol) + QStringLiteral(";srcValue=")
        + doubleToString(srcValue) + QStringLiteral(";srcFeeOrCoupon=")
        + doubleToString(srcFeeOrCoupon) + QStringLiteral(";targetSymbol=") + text(targetSymbol)
        + QStringLiteral(";targetValue=") + doubleToString(targetValue)
        + QStringLiteral(";baseSymbol=") + text(baseSymbol) + QStringLiteral(";baseValue=")
        + doubleToString(baseValue);
}
