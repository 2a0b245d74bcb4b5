#pragma once

#include <QPair>
#include <QString>

#include <optional>

// The money dialog of the repeat task editor without its widgets: which rows a bill type has,
// how the given pair fills them, the exclusion of fee and coupon, and Confirm.
//
// The pair is (total amount, signed fee): above 0 a fee, below 0 a coupon, 0 neither. Every
// type but income has a coupon row; transfers (2) and repayments (3) also a fee row, and at most
// one of the two holds a value above 0.
class BillMoneyInputState
{
public:
    static constexpr int kMaxLength = 12;

    enum class Focus { None, Amount, Fee, Coupon };
    struct Texts
    {
        QString amount;
        QString fee;
        QString coupon;
        friend bool operator==(const Texts &, const Texts &) = default;
    };
    // Confirm's answer: the pair, or the refusal's text and the field to focus.
    struct Outcome
    {
        std::optional<QPair<double, double>> value;
        QString error;
        Focus focus = Focus::None;
    };

    explicit BillMoneyInputState(int billType);

    bool showsCoupon() const { return showsCoupon_; }
    bool showsFee() const { return showsFee_; }
    // "Only one option between handling fee and coupon can be selected" under the title.
    bool showsSubtitle() const { return showsCoupon_ && showsFee_; }

    // The fields as the dialog opens: the amount when above 0, the fee (fee row only) or the
    // coupon's absolute value (coupon row only); a whole number without decimals.
    Texts initialTexts(double total, double signedFee) const;
    // After an edit of the coupon (the fee): whether the other field is to be emptied.
    bool couponClearsFee(const QString &couponText) const;
    bool feeClearsCoupon(const QString &feeText) const;

    Outcome confirm(
        const QString &amountText, const QString &feeText, const QString &couponText) const;

    // A field's number: trimmed, in the locale's separators; empty or unreadable text is 0.
    static double read(const QString &text);
    // A value as a field shows it: no grouping, a whole number without decimals.
    static QString fieldText(double value);
    // The fields' hint: zero as money text without grouping (0.00).
    static QString hint();

private:
    bool showsCoupon_;
    bool showsFee_;
};
