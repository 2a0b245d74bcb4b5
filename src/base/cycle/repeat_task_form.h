#pragma once

#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/records/category.h"
#include "base/records/repeat_task.h"
#include "base/records/tag.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The form of the repeat task editor without its widgets: the rule (start, repeat, end) and the
// bill the server makes at every run, with the rules of its rows and the body of a save.
//
// The amount is a pair: the total T, which includes a fee or a coupon, and the signed fee F
// (above 0 a fee, for transfers and repayments only; below 0 a coupon; 0 neither). A task stores
// the money without the fee or coupon; the form adds it back when it opens a task.
class RepeatTaskForm
{
public:
    static constexpr int kTypeExpense = 0;
    static constexpr int kTypeIncome = 1;
    static constexpr int kTypeTransfer = 2;
    static constexpr int kTypeRepayment = 3;
    static constexpr int kTypeReimburse = 5;
    static constexpr int kRemarkMaxLength = 100;

    QString start; // "yyyy-MM-dd"; empty: not chosen
    std::optional<RepeatConfig> rule;
    std::optional<RepeatEnd> end; // none: never ends
    std::optional<Book> book;
    int billType = kTypeExpense;
    std::optional<Category> category;
    std::optional<Asset> fromAsset;
    std::optional<Asset> targetAsset;
    QString time; // "HH:mm"; empty: not chosen
    double total = 0;
    double fee = 0;
    QString remark;
    int billFlag = 0;
    QList<Tag> tags;
    // The storage keys of the image panel, none without images; `imagesPrepared` false while a
    // picked image has no key yet.
    std::optional<QStringList> imageKeys;
    bool imagesPrepared = true;

    // The form of a stored task: its rule, type, category record, time (two-digit), amount
    // (money plus the absolute fee), remark, flag, tags and images. Book and accounts are read by
    // the editor afterwards (`bookId`, `fromId`, `targetId`).
    static RepeatTaskForm fromTask(const RepeatTask &task);

    static bool isTransferLike(int type) { return type == kTypeTransfer || type == kTypeRepayment; }
    bool isTransferLike() const { return isTransferLike(billType); }

    // Whether saving this form would send the same task as `other`: the same rule, type, time,
    // amount, flag and image keys, the same book, category and accounts by id, tags by id and
    // the remark without the blanks around it. A picked image without its key yet differs.
    bool sameAs(const RepeatTaskForm &other) const;

    // "9:5" and "09:05" both give "09:05"; any other text is kept as it is.
    static QString normaliseTime(const QString &time);

    // The type sheet chose `type`. The category is cleared for a transfer or repayment and when
    // its kind does not fit the new type; a type other than those two drops the target account and
    // a fee, but keeps a coupon.
    void setBillType(int type);
    // The category kind of the category sheet for the current type (1 income, else 0).
    int categoryKind() const { return billType == kTypeIncome ? 1 : 0; }

    // The account sheet chose `asset` (none: "no account") for the target row or the from row.
    // False, changing nothing, when it is the account of the other row.
    bool chooseAsset(bool targetRow, const std::optional<Asset> &asset);

    // The count dialog's text: a number above 0 sets an end after that many runs; false (end
    // unchanged) for anything else.
    bool setEndCountText(const QString &text);
    void setEndDate(const QString &date) { end = RepeatEnd { date, -1 }; }

    // The amounts shown on the from row and the target row.
    QPair<double, double> moneyForAsset() const;
    // The sign on the from row: "+" for income, "-" for everything else.
    QString fromSign() const
    {
        return billType == kTypeIncome ? QStringLiteral("+") : QStringLiteral("-");
    }
    // The text of an amount: money text with the from account's currency sign (or the base
    // currency's).
    QString showMoney(double amount) const;
    // "Fee 1.00, Actual transfer out 101.00, Transfer in 100.00" and the like; empty without a fee
    // or coupon hint.
    QString moneyHint() const;
    // The exchange-rate hint when an account's currency differs from `baseCurrency` (an account
    // without a currency counts as the base currency); empty otherwise.
    QString multipleCurrencyHint(const QString &baseCurrency) const;

    // The task to send: a copy of `edited` (or a new task of `userId` created at `nowSeconds`)
    // with the form written in; `nowTime` ("HH:mm") stands for a form without a time. The
    // edited record is never written. The text of the first failed check otherwise.
    std::variant<RepeatTask, QString> buildTask(const std::optional<RepeatTask> &edited,
        const QString &userId, qint64 nowSeconds, const QString &nowTime) const;
};
