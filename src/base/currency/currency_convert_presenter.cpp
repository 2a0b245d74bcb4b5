/*
 * Keeps the source amount, fee, rate and target amount of a currency conversion in step while the
 * user types, and turns them into checked values on confirmation. The constructor fills the texts
 * from the given values, then `start` either reads the currency rows or loads them to work out a
 * rate. A change of source amount or rate recomputes the target, while a typed target recomputes
 * the rate. `confirm` reads the texts again, more strictly than the typing path does, and adds the
 * amount in the base currency.
 */
#include "base/currency/currency_convert_presenter.h"

#include "base/config/user_api_configs.h"
#include "base/currency/currency_convertor.h"
#include "base/database/currency_dao.h"
#include "base/intl/s.h"
#include "base/utils/decimal.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_input.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <cmath>

namespace {

// The number of an input for the figures shown while typing: amounts have at most 2 decimals,
// the rate at most 8; a text that is no such number counts as 0 (the confirmation refuses it).
double readAmount(const QString &text, int decimals = 2)
{
    return NXMoneyFormatter::readDecimal(text, decimals).value_or(0);
}

double readRate(const QString &text)
{
    return readAmount(text, 8);
}

// A number as the inputs show it: no grouping, the locale's decimal separator.
QString writeNumber(double value, int decimals)
{
    return formatMoney(value, -1, QString(), decimals, false, false);
}

// Amounts and rates that are not above 0 show as the empty text.
QString writePositive(double value, int decimals)
{
    return value > 0 && std::isfinite(value) ? writeNumber(value, decimals) : QString();
}

// Prices serve as divisors, so a row with a price of 0 is as useless as a missing one.
bool isPriced(const std::optional<Currency> &row)
{
    return row && row->baseprice > 0;
}

} // namespace

QString CurrencyConvertPresenter::amountMissingMessage()
{
    return S::current().currency_convert_money_empty();
}

QString CurrencyConvertPresenter::rateFailedMessage()
{
    return S::current().currency_convert_rate_failed();
}

CurrencyConvertPresenter::CurrencyConvertPresenter(int billType, std::optional<Asset> asset,
    CurrencyValues values, UserSession &session, Database *db, QString baseCurrency,
    QObject *parent)
    : QObject(parent)
    , billType_(billType)
    , asset_(std::move(asset))
    , values_(std::move(values))
    , session_(session)
    , db_(db)
    , base_(baseCurrency.isEmpty() ? UserApiConfigs::getBaseCurrency() : baseCurrency)
    , openingFeeOrCoupon_(values_.srcFeeOrCoupon)
{
    // Filled before anything is loaded, because the loads and `confirm` look up the base row by
    // this code.
    if (values_.baseSymbol.isEmpty())
        values_.baseSymbol = base_;
    ensureTarget();

    // The fee or coupon is shown without its sign; `openingFeeOrCoupon_` keeps the sign for the
    // title and for `confirm`.
    srcText.set(writePositive(values_.srcValue, 2));
    feeText.set(
        values_.srcFeeOrCoupon != 0 ? writeNumber(std::abs(values_.srcFeeOrCoupon), 2) : QString());
    targetText.set(writePositive(values_.targetValue, 2));
    // The rate of values converted before; none can be known from a source amount of 0.
    if (values_.srcValue > 0) {
        // A source of 100 with a target of 25 opens with the rate 0.25. The base amount stands in
        // when there is no target amount.
        if (values_.targetValue > 0)
            rateText.set(writePositive(values_.targetValue / values_.srcValue, 8));
        else if (values_.baseValue > 0)
            rateText.set(writePositive(values_.baseValue / values_.srcValue, 8));
    }
    // Values converted before show their formula as they open, as typed ones do.
    refreshTargetHint();
}

// Without an account, or with one that names no currency, the base currency counts as the
// account's.
QString CurrencyConvertPresenter::accountCurrency() const
{
    return asset_ && !asset_->currency.isEmpty() ? asset_->currency : base_;
}

// With base CNY and a USD account, a source in USD converts to CNY, but a source in EUR converts
// to USD, the currency of the account.
bool CurrencyConvertPresenter::targetIsBase() const
{
    return !asset_ || accountCurrency() == values_.srcSymbol;
}

// Types 2 and 3 keep the target currency they were given; for the others it follows from the
// source and the account, so this must run again whenever the source currency changes.
void CurrencyConvertPresenter::ensureTarget()
{
    if (billType_ != 2 && billType_ != 3)
        values_.targetSymbol = targetIsBase() ? base_ : accountCurrency();
    srcSymbol.set(values_.srcSymbol);
    targetSymbol.set(values_.targetSymbol);
}

QString CurrencyConvertPresenter::targetTitle() const
{
    const S &s = S::current();
    if (billType_ == 2 || billType_ == 3)
        return s.currency_target_money();
    if (targetIsBase())
        return s.currency_base();
    if (billType_ == 20 || billType_ == 21)
        return s.currency_target_money();
    return s.currency_out_money();
}

QString CurrencyConvertPresenter::targetHint() const
{
    const S &s = S::current();
    if (billType_ == 2 || billType_ == 3)
        return QString();
    if (targetIsBase())
        return s.currency_convert_to_base();
    if (billType_ == 20)
        return s.currency_refund_money_hint();
    if (billType_ == 21)
        return asset_ ? s.currency_ed_baoxiao_money_hint_with_asset()
                      : s.currency_ed_baoxiao_money_hint_no_asset();
    return s.currency_out_money_hint();
}

// Follows the sign of the value at opening, not the text typed since, so the title can't change
// during editing.
QString CurrencyConvertPresenter::feeOrCouponTitle() const
{
    if (openingFeeOrCoupon_ > 0)
        return S::current().fee();
    if (openingFeeOrCoupon_ < 0)
        return S::current().coupon();
    return QString();
}

// Values converted before keep their own rate, so only the rows are read for `confirm`; fresh
// values need a rate first.
void CurrencyConvertPresenter::start()
{
    if (values_.targetValue > 0 || values_.baseValue > 0)
        loadCurrencyRows();
    else
        autoConvert();
}

void CurrencyConvertPresenter::loadCurrencyRows()
{
    try {
        CurrencyDao dao(db_);
        if (!values_.srcSymbol.isEmpty())
            srcRow_ = dao.findById(values_.srcSymbol);
        if (!values_.baseSymbol.isEmpty())
            baseRow_ = dao.findById(values_.baseSymbol);
    } catch (const std::exception &e) {
        // A failed read isn't fatal: `confirm` looks up a row it doesn't hold again through
        // `rowFor`.
        HandledErrors::report(
            QStringLiteral("currency rows not read: ") + QString::fromUtf8(e.what()));
    }
}

void CurrencyConvertPresenter::autoConvert()
{
    // Rows that could not be read come as none: the load ends with the rate's own toast.
    const auto answer = loader_.loadAnswered<std::optional<CurrencyRows>>(
        [this](const std::optional<CurrencyRows> &rows) {
            // The base row isn't checked here, since the rate needs only source and target;
            // `confirm` checks it if it needs it. On failure the rate and target texts stay as
            // they were.
            if (!rows || !isPriced(rows->source) || !isPriced(rows->target)) {
                toast(rateFailedMessage());
                return;
            }
            srcRow_ = rows->source;
            baseRow_ = rows->base;
            // Prices of 1.5 for the source and 0.5 for the target give a rate of 3.
            rateText.set(writePositive(rows->source->baseprice / rows->target->baseprice, 8));
            refreshTarget();
        });
    whenDone(
        CurrencyConvertor::loadCurrency(
            values_.srcSymbol, values_.targetSymbol, values_.baseSymbol, session_, db_),
        this, [answer](const CurrencyRows &rows) { answer(rows); },
        [answer](const TaskFailure &failure) {
            // The failure goes through the same `answer` as a success, as an empty value, so the
            // load is concluded either way.
            HandledErrors::report(QStringLiteral("currency rows not loaded: ") + failure.message);
            answer(std::nullopt);
        });
}

void CurrencyConvertPresenter::chooseSrcSymbol(const QString &code)
{
    if (!canChangeSrcSymbol() || code.isEmpty())
        return;
    values_.srcSymbol = code;
    // The target currency can depend on the source, so it is settled before `autoConvert` passes
    // both codes to the load.
    ensureTarget();
    autoConvert();
}

void CurrencyConvertPresenter::onSrcValueChanged(const QString &text)
{
    srcText.set(text);
    refreshTarget();
}

void CurrencyConvertPresenter::onFeeValueChanged(const QString &text)
{
    feeText.set(text);
}

void CurrencyConvertPresenter::onPriceValueChanged(const QString &text)
{
    rateText.set(text);
    refreshTarget();
}

// Works backwards from the typed target: 50 for a source of 200 gives the rate 0.25. It doesn't
// call `refreshTarget`, which would overwrite the text being typed.
void CurrencyConvertPresenter::onTargetValueChange(const QString &text)
{
    targetText.set(text);
    const double src = readAmount(srcText.get());
    const double target = readAmount(text);
    // The fee or coupon plays no part here; without a source amount there is no rate.
    rateText.set(src > 0 ? writePositive(target / src, 8) : QString());
    refreshTargetHint();
}

void CurrencyConvertPresenter::refreshTarget()
{
    // The fee text has no sign, so a coupon is subtracted just like a fee: a source of 100, a fee
    // of 5 and a rate of 0.5 give 47.5.
    const double net = Decimal::sub(readAmount(srcText.get()), readAmount(feeText.get()));
    targetText.set(writeNumber(net * readRate(rateText.get()), 2));
    refreshTargetHint();
}

void CurrencyConvertPresenter::refreshTargetHint()
{
    const double src = readAmount(srcText.get());
    const double rate = readRate(rateText.get());
    // No formula is shown until both the amount and the rate are above 0.
    if (src <= 0 || rate <= 0) {
        formula.set(QString());
        return;
    }
    const double fee = readAmount(feeText.get());
    const QString srcPart = srcText.get().trimmed();
    const QString ratePart = rateText.get().trimmed();
    // Built from the texts as typed, not from the parsed numbers: "≈(100-5)*0.5" with a fee,
    // "≈100*0.5" without.
    if (fee != 0)
        formula.set(QStringLiteral("≈(") + srcPart + QLatin1Char('-') + feeText.get().trimmed()
            + QStringLiteral(")*") + ratePart);
    else
        formula.set(QStringLiteral("≈") + srcPart + QLatin1Char('*') + ratePart);
}

std::optional<Currency> CurrencyConvertPresenter::rowFor(
    const std::optional<Currency> &held, const QString &code) const
{
    // The held row may belong to a source currency chosen earlier, so its code is compared before
    // it is used; otherwise the row is read from the database, which may throw.
    if (held && held->symbol == code)
        return held;
    return CurrencyDao(db_).findById(code);
}

std::optional<CurrencyValues> CurrencyConvertPresenter::confirm()
{
    const MoneyInput::Reading srcRead = MoneyInput::read(srcText.get());
    const MoneyInput::Reading targetRead = MoneyInput::read(targetText.get());
    const MoneyInput::Reading feeRead = MoneyInput::read(feeText.get());
    // Size is checked first, so that an amount beyond the limit gets its own message instead of
    // the one for a missing amount.
    for (const MoneyInput::Reading &read : { srcRead, targetRead, feeRead }) {
        if (read.problem == MoneyInput::Problem::TooLarge) {
            toast(S::current().bill_money_too_large());
            return std::nullopt;
        }
    }
    const bool feeRefused = feeRead.problem == MoneyInput::Problem::Malformed
        || feeRead.problem == MoneyInput::Problem::Negative;
    const double src = srcRead.value;
    const double target = targetRead.value;
    const double fee = feeRead.value;
    if (src <= 0 || target <= 0 || feeRefused) {
        toast(amountMissingMessage());
        return std::nullopt;
    }
    if (src < fee)
        toast(amountMissingMessage());

    CurrencyValues result = values_;
    result.srcValue = src;
    result.targetValue = target;
    // The sign at opening decides how the unsigned text is stored: 5 becomes 5 for a fee and -5
    // for a coupon. Values that opened with 0 keep 0, whatever the field holds.
    if (openingFeeOrCoupon_ > 0) {
        if (src < fee) {
            toast(S::current().bill_fee_can_not_than_total_money());
            return std::nullopt;
        }
        result.srcFeeOrCoupon = fee;
    } else if (openingFeeOrCoupon_ < 0) {
        result.srcFeeOrCoupon = -fee;
        if (src < fee) {
            toast(S::current().bill_coupon_can_not_than_total_money());
            return std::nullopt;
        }
    }

    // The first two cases need no prices, so they can be confirmed even when no currency rows are
    // available. When source, target and base are all the same currency, the target amount is the
    // one taken.
    if (result.baseSymbol == result.targetSymbol) {
        result.baseValue = target;
    } else if (result.srcSymbol == result.baseSymbol) {
        // The source is the base currency: its amount is the base amount.
        result.baseValue = src;
    } else {
        std::optional<Currency> srcRow;
        std::optional<Currency> baseRow;
        // A read that throws leaves a row empty, and the price check below then refuses the
        // confirmation.
        try {
            srcRow = rowFor(srcRow_, result.srcSymbol);
            baseRow = rowFor(baseRow_, result.baseSymbol);
        } catch (const std::exception &e) {
            HandledErrors::report(
                QStringLiteral("currency rows not read: ") + QString::fromUtf8(e.what()));
        }
        if (!isPriced(srcRow) || !isPriced(baseRow)) {
            toast(rateFailedMessage());
            return std::nullopt;
        }
        // A source of 100 with prices of 1.5 for the source and 0.5 for the base gives 300. The
        // user's own rate plays no part, as it leads to the target currency, not to the base.
        result.baseValue = Decimal::multiple(src, srcRow->baseprice / baseRow->baseprice);
    }
    // Stored only once every check has passed, so a refused confirmation leaves the earlier values
    // in place.
    values_ = result;
    return result;
}
