#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/asset.h"
#include "base/records/currency.h"
#include "base/records/currency_values.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The rules of the currency conversion dialog: how an amount in one currency (the source) is
// converted into a second one (the target) and into the base currency. The dialog shows four
// inputs (source amount, fee or coupon, rate, target amount); this presenter keeps their texts,
// links them (a new source amount or rate gives the target amount, a new target amount gives the
// rate), fills the rate from the currency rows and checks the amounts at confirmation. It works
// on a copy of the caller's values and stores nothing.
//
// Texts are written without grouping in the locale's separators: amounts with 2 decimals, the
// rate with 8; a value not above 0 as the empty text (a recomputed target amount always shows).
// Texts are read trimmed, with the locale's separators; empty or unreadable text reads as 0.
// Row loads run through a `PageLoader`: a newer one supersedes the one under way, and they
// resume only while the presenter lives (the dialog owns it).
class CurrencyConvertPresenter : public QObject
{
public:
    // The fixed messages of the dialog (the same words in every display language).
    static QString amountMissingMessage();
    static QString rateFailedMessage();

    // `billType` is the bill kind (2 transfer and 3 card repayment keep the caller's target;
    // 20 refund and 21 reimbursement record have their own titles), `asset` the account the
    // amount goes from or to, none without one. `baseCurrency` null: the user's.
    CurrencyConvertPresenter(int billType, std::optional<Asset> asset, CurrencyValues values,
        UserSession &session, Database *db = nullptr, QString baseCurrency = QString(),
        QObject *parent = nullptr);

    // The inputs' texts and the formula line under the target.
    StateHolder<QString> srcText;
    StateHolder<QString> feeText;
    StateHolder<QString> rateText;
    StateHolder<QString> targetText;
    StateHolder<QString> formula;
    // Busy while the currency rows load (the refresh button spins).
    StateHolder<LoadState> &loadState() { return loader_.state; }
    // The source and target codes of the chips.
    StateHolder<QString> srcSymbol;
    StateHolder<QString> targetSymbol;

    const CurrencyValues &values() const { return values_; }
    int billType() const { return billType_; }
    // The fee or coupon row is shown when the bill had one when the dialog opened.
    bool showFeeRow() const { return openingFeeOrCoupon_ != 0; }
    bool srcEditable() const { return values_.srcEditable; }
    bool feeEditable() const { return values_.feeEditable; }
    // Only a transfer and a card repayment keep their source currency.
    bool canChangeSrcSymbol() const { return billType_ != 2 && billType_ != 3; }
    // The target is the base currency: no account, or the account's currency (the base when it
    // names none) is the source currency.
    bool targetIsBase() const;

    QString targetTitle() const;
    // Empty when there is none (also the English text of the base currency's hint).
    QString targetHint() const;
    QString feeOrCouponTitle() const;

    // After the dialog's first frame: with converted values already there, only the stored rows
    // of the source and base currencies are read; otherwise the rate is filled automatically.
    void start();

    // The user edited an input.
    void onSrcValueChanged(const QString &text);
    void onFeeValueChanged(const QString &text);
    void onPriceValueChanged(const QString &text);
    void onTargetValueChange(const QString &text);

    // Loads the rows of the source, target and base currencies (the server's list when the table
    // lacks one) and sets the rate (source price over target price) and the target amount. When
    // a row is missing or a price is not above 0, or the rows could not be read: the toast
    // "汇率加载失败" and nothing changes. A load superseded by a newer one shows nothing.
    void autoConvert();
    // The user chose another source currency: the target follows, the rate is filled again; the
    // amounts typed stay.
    void chooseSrcSymbol(const QString &code);

    // The checks in order, each with its toast: no amount beyond the largest amount
    // ("Entered amount is too large"); source and target above 0 and the fee or coupon a
    // typed amount (`MoneyInput`; empty: 0) ("请输入转换金额"); a source below the
    // fee or coupon (toast only); a fee or coupon not above the source; the base amount (the
    // target when the target is the base currency, else the source times the source's price over
    // the base currency's). The converted values when they pass; none after a refusal.
    std::optional<CurrencyValues> confirm();

private:
    void ensureTarget();
    QString accountCurrency() const;
    void loadCurrencyRows();
    void refreshTarget();
    void refreshTargetHint();
    std::optional<Currency> rowFor(const std::optional<Currency> &held, const QString &code) const;

    int billType_;
    std::optional<Asset> asset_;
    CurrencyValues values_;
    UserSession &session_;
    Database *db_;
    QString base_;
    double openingFeeOrCoupon_;
    std::optional<Currency> srcRow_;
    std::optional<Currency> baseRow_;
    PageLoader loader_ { QStringLiteral("CurrencyConvertPresenter") };
};
