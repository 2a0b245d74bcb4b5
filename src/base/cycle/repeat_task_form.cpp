/*
 * Holds the editor's values and converts them from and to a stored task. fromTask adds the
 * absolute fee to the money to get the total, and buildTask takes it off again, so the two must
 * agree on the sign of the fee. Between them the setters keep type, category, accounts and fee in
 * step, while moneyForAsset and the hints only derive amounts and texts. buildTask writes into a
 * copy, so a failed check leaves the form and the edited task unchanged.
 */
#include "base/cycle/repeat_task_form.h"

#include "base/intl/s.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// What `sameAs` compares, in one comparable value.
auto contentOf(const RepeatTaskForm &form)
{
    // The ids keep their order, so the same tags in another order count as a change.
    QStringList tagIds;
    for (const Tag &tag : form.tags)
        tagIds << tag.id;
    // The rule and the end are compared by has_value as well as by content, so a rule with empty
    // fields still differs from no rule. Book, category and accounts count by id only.
    return std::make_tuple(form.start, form.rule.has_value(),
        form.rule ? form.rule->type : QString(), form.rule ? form.rule->value : QStringList(),
        form.end.has_value(), form.end ? form.end->date : QString(), form.end ? form.end->count : 0,
        form.book ? std::optional<qint64>(form.book->bookId) : std::nullopt, form.billType,
        form.category ? form.category->id : std::nullopt,
        form.fromAsset ? std::optional<qint64>(form.fromAsset->assetId) : std::nullopt,
        form.targetAsset ? std::optional<qint64>(form.targetAsset->assetId) : std::nullopt,
        form.time, form.total, form.fee, form.remark.trimmed(), form.billFlag, tagIds,
        form.imageKeys.value_or(QStringList()), form.imagesPrepared);
}

} // namespace

bool RepeatTaskForm::sameAs(const RepeatTaskForm &other) const
{
    return contentOf(*this) == contentOf(other);
}

RepeatTaskForm RepeatTaskForm::fromTask(const RepeatTask &task)
{
    RepeatTaskForm form;
    form.billType = task.type;
    // Without data only the type is known; the other fields keep their defaults.
    if (!task.data)
        return form;
    const RepeatTaskData &data = *task.data;
    form.start = data.start;
    form.rule = data.repeat;
    form.end = data.end;
    form.category = data.category;
    form.time = normaliseTime(data.time);
    // Money 100 with fee 1 gives total 101; money 95 with a coupon, fee -5, gives total 100.
    form.total = Decimal::add(data.money, std::abs(data.fee));
    form.fee = data.fee;
    form.remark = data.remark;
    form.billFlag = data.billflag;
    form.tags = data.tagList.value_or(QList<Tag>());
    if (data.images && !data.images->isEmpty())
        form.imageKeys = data.images;
    return form;
}

QString RepeatTaskForm::normaliseTime(const QString &time)
{
    const QStringList parts = time.split(u':');
    // Text with seconds, such as "09:05:00", has three parts and comes back unchanged.
    if (parts.size() != 2)
        return time;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts[0].trimmed().toInt(&hourOk);
    const int minute = parts[1].trimmed().toInt(&minuteOk);
    if (!hourOk || !minuteOk)
        return time;
    return twoDigits(hour) + u':' + twoDigits(minute);
}

void RepeatTaskForm::setBillType(int type)
{
    // Set first, because categoryKind below reads billType.
    billType = type;
    if (isTransferLike(type)) {
        category.reset();
        return;
    }
    if (category && category->type != categoryKind())
        category.reset();
    targetAsset.reset();
    if (fee > 0)
        fee = 0;
}

bool RepeatTaskForm::chooseAsset(bool targetRow, const std::optional<Asset> &asset)
{
    const std::optional<Asset> &other = targetRow ? fromAsset : targetAsset;
    // No account on the other row and "no account" chosen never match.
    const qint64 otherId = other ? other->assetId : -1;
    const qint64 chosenId = asset ? asset->assetId : -4;
    if (chosenId == otherId)
        return false;
    (targetRow ? targetAsset : fromAsset) = asset;
    return true;
}

bool RepeatTaskForm::setEndCountText(const QString &text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count <= 0)
        return false;
    // The end is replaced as a whole, so an earlier end date goes. setEndDate does the reverse and
    // writes a count of -1.
    end = RepeatEnd { QString(), count };
    return true;
}

QPair<double, double> RepeatTaskForm::moneyForAsset() const
{
    // A coupon lowers what leaves the from account: total 100 with fee -5 gives 95 and 100. A
    // transfer fee lowers what arrives: total 101 with fee 1 gives 101 and 100.
    if (fee < 0)
        return { Decimal::sub(total, std::abs(fee)), total };
    if (fee > 0 && isTransferLike())
        return { total, Decimal::sub(total, fee) };
    return { total, total };
}

QString RepeatTaskForm::showMoney(double amount) const
{
    const QString code = fromAsset ? fromAsset->currency : QString();
    return formatMoney(amount, -1, CurrencySigns::getCurrencySign(code));
}

QString RepeatTaskForm::moneyHint() const
{
    const S &s = S::current();
    const QString comma = s.common_comma();
    // The same split as in moneyForAsset, put into words; a fee above 0 outside a transfer or
    // repayment gives no text.
    if (isTransferLike() && fee > 0) {
        return s.fee() + u' ' + showMoney(fee) + comma + s.transfer_out_real() + u' '
            + showMoney(total) + comma + s.transfer_in() + u' '
            + showMoney(Decimal::sub(total, fee));
    }
    if (fee < 0) {
        const double coupon = std::abs(fee);
        const QString head = s.coupon_short() + u' ' + showMoney(coupon) + comma;
        if (isTransferLike()) {
            return head + s.transfer_out_real() + u' ' + showMoney(Decimal::sub(total, coupon))
                + comma + s.transfer_in() + u' ' + showMoney(total);
        }
        return head + s.spend_real() + u' ' + showMoney(Decimal::sub(total, coupon));
    }
    return QString();
}

QString RepeatTaskForm::multipleCurrencyHint(const QString &baseCurrency) const
{
    const auto differs = [&baseCurrency](const std::optional<Asset> &asset) {
        return asset && !asset->currency.isEmpty() && asset->currency != baseCurrency;
    };
    if (differs(targetAsset) || differs(fromAsset))
        return S::current().repeattask_multiple_currency_hint();
    return QString();
}

std::variant<RepeatTask, QString> RepeatTaskForm::buildTask(const std::optional<RepeatTask> &edited,
    const QString &userId, qint64 nowSeconds, const QString &nowTime) const
{
    const S &s = S::current();
    RepeatTask task;
    if (edited) {
        task = *edited;
    } else {
        task.userId = userId;
        task.createInSec = nowSeconds;
    }
    task.type = billType;
    // Starts from the edited task's data, so fields the form does not write keep their values.
    RepeatTaskData data = task.data.value_or(RepeatTaskData());

    if (start.trimmed().isEmpty())
        return s.repeattask_start_date_error();
    data.start = start;
    if (!rule)
        return s.repeattask_repeat_empty();
    data.repeat = *rule;
    // The date test below compares text, which follows calendar order because both dates are
    // written "yyyy-MM-dd". An end on the start day itself passes.
    data.end = end;
    // An end date before the start would end the task before its first run.
    if (end && end->count <= 0 && end->byDate() && end->date < start)
        return s.repeattask_end_date_error();

    // No book becomes -1, and a category without a book id is read as -1 below, so the two match.
    const qint64 bookId = book ? book->bookId : -1;
    data.bookId = bookId;
    if (tags.isEmpty()) {
        data.tags.reset();
    } else {
        QStringList ids;
        for (const Tag &tag : tags)
            ids << tag.id;
        data.tags = ids;
    }
    data.tagList.reset();

    double money = total;
    if (isTransferLike()) {
        if (!fromAsset || !targetAsset)
            return s.repeattask_account_error();
        data.fromid = fromAsset->assetId;
        data.targetid = targetAsset->assetId;
        // The absolute value covers both signs: total 101 with fee 1 stores 100, total 100 with
        // fee -5 stores 95.
        if (fee != 0)
            money = Decimal::sub(total, std::abs(fee));
    } else {
        if (!category)
            return s.repeattask_type_and_category_error();
        if (category->bookId.value_or(-1) != bookId)
            return s.repeattask_category_and_book_not_same();
        data.cateid = category->id;
        data.category = category;
        data.fromid = fromAsset ? fromAsset->assetId : -1;
        // Here only a coupon is taken off. One as large as the total leaves 0, which the next
        // check refuses.
        if (fee < 0)
            money = Decimal::sub(total, std::abs(fee));
    }
    // A task of nothing would book bills of 0.00 on every run.
    if (total <= 0 || money <= 0)
        return s.alert_no_money();
    data.money = money;
    data.fee = fee;

    // Saving waits until each picked image has its key, since the task carries keys and not the
    // images themselves.
    if (!imagesPrepared)
        return s.bill_image_is_uploading();
    if (imageKeys && !imageKeys->isEmpty())
        data.images = imageKeys;
    else
        data.images.reset();
    const QString trimmed = remark.trimmed();
    data.remark = trimmed.isEmpty() ? QString() : trimmed;
    data.billflag = billFlag;
    data.time = time.isEmpty() ? nowTime : time;

    task.data = data;
    return task;
}
