#include "base/asset/asset_diff_presenter.h"

#include "base/billflag/bill_flag_state.h"
#include "base/config/server_host_config.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/kv/kv.h"
#include "base/texts/record_texts.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_text.h"

QString AssetDiffPresenter::lastCategoryKey(int billType)
{
    return QStringLiteral("asset_diff_last_cate_") + QString::number(billType);
}

AssetDiffPresenter::AssetDiffPresenter(double newValue, double oldValue, QString userId,
    bool billFlagOn, Database *db, QObject *parent)
    : QObject(parent)
    , newValue_(newValue)
    , oldValue_(oldValue)
    , userId_(std::move(userId))
    , db_(db)
    , billFlagShown_(billFlagOn)
{ }

double AssetDiffPresenter::difference() const
{
    return Decimal::sub(newValue_, oldValue_);
}

int AssetDiffPresenter::billType() const
{
    return difference() > 0 ? 1 : 0;
}

QString AssetDiffPresenter::differenceText() const
{
    return formatMoney(difference());
}

QString AssetDiffPresenter::defaultRemark() const
{
    return withParentheses(S::current().asset_money_diff_short(),
        formatMoney(oldValue_) + QStringLiteral(" ~ ") + formatMoney(newValue_));
}

void AssetDiffPresenter::load()
{
    guideShown_ = KV::getUserBool(QString::fromLatin1(kKeyShowGuide), true);
    billFlag_ = KV::getUserInt(QString::fromLatin1(kKeyLastBillFlag), 0);
    // An income is never counted in a budget: bits carried over from an expense start empty.
    if (billType() == 1 && (billFlag_ & BillFlagState::kNotBudget))
        billFlag_ = 0;

    category_.reset();
    book_.reset();
    const qint64 remembered = KV::getUserInt(lastCategoryKey(billType()), -1);
    if (remembered > 0) {
        category_ = CategoryDao(db_).findById(remembered);
        if (category_) {
            // A category of the local default book (-1) stays with that book.
            if (category_->bookId.value_or(-1) != -1)
                book_ = BookDao(db_).findByUserAndId(category_->bookId, userId_);
            else
                book_ = RecordTexts::defaultBook(userId_, ServerHostConfig::getResUrl(QString()));
        }
    }
    if (!book_) {
        book_ = RecordTexts::defaultBook(userId_, ServerHostConfig::getResUrl(QString()));
        category_.reset();
    }
    if (!category_)
        category_ = CategoryDao(db_).findDefaultCategory(userId_, book_->bookId, billType());
    revision.bump();
}

std::optional<QString> AssetDiffPresenter::categoryText() const
{
    if (!category_)
        return std::nullopt;
    return (book_ ? book_->name : QString()) + QStringLiteral("-") + category_->name;
}

std::optional<QString> AssetDiffPresenter::billFlagText() const
{
    const S &s = S::current();
    const bool notCount = billFlag_ & BillFlagState::kNotCount;
    const bool notBudget = billFlag_ & BillFlagState::kNotBudget;
    if (notCount && notBudget)
        return s.bill_flag_both();
    if (notCount)
        return s.bill_flag_not_count_short();
    if (notBudget)
        return s.bill_flag_not_budget_short();
    return std::nullopt;
}

void AssetDiffPresenter::closeGuide()
{
    KV::saveUserBool(QString::fromLatin1(kKeyShowGuide), false);
    guideShown_ = false;
    revision.bump();
}

void AssetDiffPresenter::chooseCategory(const Category &category, const std::optional<Book> &book)
{
    category_ = category;
    if (book)
        book_ = book;
    revision.bump();
}

void AssetDiffPresenter::onBillFlagResult(bool on, qint64 bits)
{
    if (on == billFlagShown_ && bits == billFlag_)
        return;
    billFlagShown_ = on;
    billFlag_ = bits;
    revision.bump();
}

AssetDiffParams AssetDiffPresenter::generate(const QString &remarkText)
{
    AssetDiffParams params;
    params.cateid = category_ ? category_->id.value_or(-1) : -1;
    params.billflag = billFlag_;
    params.remark = remarkText.trimmed();
    if (category_ && category_->id)
        KV::saveUserInt(lastCategoryKey(billType()), *category_->id);
    KV::saveUserInt(QString::fromLatin1(kKeyLastBillFlag), billFlag_);
    return params;
}
