/*
 * Keeps the filter panel's unconfirmed choices and builds the titles of its chips and accounts
 * row. Each amount lives twice, as the typed text and as the number parsed from it, so the methods
 * that set, clear or swap one also change the other. Edits go straight into the working choice,
 * and confirm returns a copy of it once the amounts are in order.
 */
#include "base/search/more_filter_state.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/records/bill.h"
#include "base/texts/record_texts.h"
#include "base/utils/money/nx_money_formatter.h"

#include <utility>

namespace {

// Blank and unreadable texts differ: "  " gives -1, an open end, while "abc" falls back to 0.
double moreFilterAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return -1;
    return NXMoneyFormatter::parseCompat(text.trimmed(), 0);
}

} // namespace

QList<int> MoreFilterState::typeChips()
{
    return { Bill::kTypeAll, Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer,
        Bill::kTypeCreditRepay, Bill::kTypeBaoxiao, Bill::kTypeBaoxiaoRecord, Bill::kTypeRefund,
        SearchFilters::kDebtMarker };
}

QList<int> MoreFilterState::imageChips()
{
    return { -1, 0, 1 };
}

QList<int> MoreFilterState::sourceChips()
{
    return { -1, 0, 1, 120, 121 };
}

QString MoreFilterState::typeTitle(int type)
{
    if (type == SearchFilters::kDebtMarker)
        return S::current().zhaiwu_loan_debt();
    return RecordTexts::billTitle(type, nullptr, -1, false);
}

QString MoreFilterState::imageTitle(int value)
{
    return RecordTexts::imageFilterTitle(value);
}

QString MoreFilterState::sourceTitle(int source)
{
    return RecordTexts::sourceFilterTitle(source);
}

void MoreFilterState::setMinText(const QString &text)
{
    minText = text;
    choice.money.min = moreFilterAmount(text);
}

void MoreFilterState::setMaxText(const QString &text)
{
    maxText = text;
    choice.money.max = moreFilterAmount(text);
}

bool MoreFilterState::showsClearMoney() const
{
    // A minimum of 0 counts as set, but a maximum of 0 does not.
    return choice.money.min >= 0 || choice.money.max > 0;
}

void MoreFilterState::clearMoney()
{
    minText.clear();
    maxText.clear();
    choice.money.clear();
}

void MoreFilterState::chooseType(int type)
{
    choice.types.add(type);
}

void MoreFilterState::setTags(const QList<Tag> &tags)
{
    // The filter is absent until tags are first set, so it has to be created before the
    // dereference below.
    if (!choice.tags)
        choice.tags = TagsFilter(false);
    choice.tags->addAll(tags);
}

void MoreFilterState::setAssets(const QList<Asset> &assets)
{
    choice.assets = AssetsFilter(std::nullopt, assets);
}

QString MoreFilterState::assetsName() const
{
    // No filter and a filter with an empty list both mean that no account was chosen.
    if (!choice.assets || choice.assets->assets().isEmpty())
        return QString();
    const QList<Asset> &assets = choice.assets->assets();
    if (assets.size() == 1)
        return assets.first().name;
    return withParentheses(S::current().asset_title_short(), QString::number(assets.size()));
}

void MoreFilterState::reset()
{
    clearMoney();
    choice.types = TypesFilter(true);
    choice.source = SourceFilter(-1);
    choice.image = ImageFilter(-1);
    choice.withoutAssets = false;
    choice.includeSubCategories = true;
}

MoreFilterChoice MoreFilterState::confirm()
{
    MoneyFilter &money = choice.money;
    // Open ends are kept out of the swap: 500 and 100 become 100 and 500, but a minimum of 500
    // with a maximum of -1 stays as it is.
    if (money.min >= 0 && money.max > 0 && money.min > money.max) {
        std::swap(money.min, money.max);
        std::swap(minText, maxText);
    }
    return choice;
}
