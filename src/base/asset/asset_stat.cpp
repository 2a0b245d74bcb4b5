/*
 * Turns a flat account list into rows, group headers and totals, keeping sums per currency and
 * converting them to the base currency when a total is asked for. setAssetList() rebuilds
 * everything in one pass over the sorted list, then processSharedLimit() writes the joint use of
 * shared credit limits into the finished rows. The getters read the sums and priceMap left by the
 * last rebuild. Accounts are held twice, as rows in itemList and plain in assetList, so a change
 * to an account has to reach both copies.
 */
#include "base/asset/asset_stat.h"

#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"
#include "base/utils/decimal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

QString currencyOf(const Asset &asset, const QString &base)
{
    return asset.currency.isEmpty() ? base : asset.currency;
}

// 0 stands for no usable price, whether the code is unknown, its row is empty or its price is not
// above 0; the caller tests for it before dividing.
double usablePrice(const CurrencyPriceMap &prices, const QString &code)
{
    const std::optional<Currency> *row = prices.find(code);
    if (!row || !row->has_value())
        return 0;
    return (*row)->baseprice > 0 ? (*row)->baseprice : 0;
}

// What `card` uses of a limit, in the currency of the limit's card `main` when both
// currencies have a price.
double usedInCurrencyOf(
    const Asset &card, const Asset &main, const CurrencyPriceMap *prices, const QString &base)
{
    double net = card.getMoneyWithInstalment();
    if (!prices || prices->isEmpty())
        return net;
    const QString from = currencyOf(card, base);
    const QString to = currencyOf(main, base);
    const double fromPrice = usablePrice(*prices, from);
    const double toPrice = usablePrice(*prices, to);
    // The ratio of the two prices converts: -100 at price 7, for a main card at price 8, becomes
    // -87.5. Without both prices the amount stays as it is.
    if (from != to && fromPrice > 0 && toPrice > 0)
        net = Decimal::multiple(net, fromPrice / toPrice);
    return net;
}

} // namespace

QString AssetStat::visibleKey(int type)
{
    return QStringLiteral("asset_visible_type_%1").arg(type);
}

void AssetStat::setAssetList(QList<Asset> list, int status, bool withDebtLoan, bool withGroup,
    const AssetStatOptions &options)
{
    // The open or folded state is read off the old headers before itemList is cleared, so a
    // rebuild keeps what the user sees even if it was never saved.
    QHash<int, bool> remembered;
    for (const AssetItem &item : std::as_const(itemList)) {
        if (item.isGroupHeader())
            remembered.insert(item.type, item.visible);
    }
    const bool nothingRemembered = itemList.isEmpty();

    itemList.clear();
    assetList.clear();
    moneySet = {};
    creditSet = {};
    installSet = {};
    debtLeftSet = {};
    loanLeftSet = {};
    debtTotalSet = {};
    loanTotalSet = {};
    if (list.isEmpty())
        return;

    // Headers start wherever the kind changes in the loop below, so accounts of one kind have to
    // be adjacent after this; sortCallback wins over sortByType, and with neither the caller's
    // order stands.
    if (options.sortCallback) {
        std::stable_sort(list.begin(), list.end(),
            [&](const Asset &a, const Asset &b) { return options.sortCallback(a, b) < 0; });
    } else if (options.sortByType) {
        std::stable_sort(list.begin(), list.end(),
            [](const Asset &a, const Asset &b) { return Asset::sortAssetByType(a, b) < 0; });
    }
    priceMap = options.priceMap;

    const QString base = UserApiConfigs::getBaseCurrency();
    AssetCurrencySet groupSums;
    QList<Asset> cards;
    int header = -1; // index of the current group header row
    int currentType = -1;
    // True means open, despite the name: it is passed on as the visible flag.
    bool fold = true;
    int lastRow = -1; // row of the last account seen, -1 when it got none
    int lastListed = -1; // its place in assetList

    const auto markLast = [&] {
        if (lastRow >= 0)
            itemList[lastRow].asset->isLastInGroup = true;
        if (lastListed >= 0)
            assetList[lastListed].isLastInGroup = true;
    };
    const auto appendRow = [&](const Asset &asset, bool visible) {
        itemList.append(AssetItem::row(asset, visible));
        assetList.append(asset);
        lastRow = int(itemList.size()) - 1;
        lastListed = int(assetList.size()) - 1;
    };

    for (const Asset &asset : std::as_const(list)) {
        // Collected before the status check: a card of another status still uses up a shared
        // limit.
        if (asset.type == Asset::kTypeCredit)
            cards.append(asset);
        if (status != -1 && asset.status != status)
            continue;

        if (asset.type != currentType) {
            // On a rebuild the remembered state decides, and a kind without an earlier header
            // opens. The saved switch is read only on a first build with restoreToggle; without it
            // groups start open.
            if (remembered.contains(asset.type) || !nothingRemembered)
                fold = remembered.value(asset.type, true);
            else if (options.restoreToggle)
                fold = KV::getUserBool(visibleKey(asset.type), true);
            if (withGroup) {
                // The group just left gets its sums before they are reset; the last group gets its
                // own after the loop.
                if (header >= 0)
                    itemList[header].currencySet = groupSums;
                groupSums = {};
                header = -1;
                if (asset.type != Asset::kTypeDebtLoan) {
                    itemList.append(AssetItem::header(asset.type, fold));
                    header = int(itemList.size()) - 1;
                } else if (withDebtLoan) {
                    itemList.append(AssetItem::header(asset.type, true));
                    header = int(itemList.size()) - 1;
                }
            }
            markLast();
        }
        currentType = asset.type;
        lastRow = lastListed = -1;

        const QString currency = currencyOf(asset, base);
        const bool counted = asset.incount == 1;
        if (asset.type == Asset::kTypeCredit) {
            if (counted) {
                installSet.record(currency, asset.getInstallMoney());
                const double net = asset.getMoneyWithInstalment();
                // In one currency, a card with net -300 goes to creditSet and one with 50 to
                // moneySet, while the group sum takes both: -250.
                if (net >= 0)
                    moneySet.record(currency, net);
                else
                    creditSet.record(currency, net);
                groupSums.record(currency, net);
            }
            appendRow(asset, fold);
        } else if (asset.type == Asset::kTypeDebtLoan) {
            if (withDebtLoan)
                appendRow(asset, true);
            if (!asset.isFinished() && counted) {
                const double principal = asset.loanInfo ? asset.loanInfo->money.value_or(0) : 0;
                if (asset.stype == Asset::kSubTypeDebt) {
                    // A debt whose balance is no longer negative adds nothing to what is left to
                    // pay, but its principal still counts in the total.
                    if (asset.money < 0)
                        debtLeftSet.record(currency, asset.money);
                    debtTotalSet.record(currency, principal);
                } else if (asset.stype == Asset::kSubTypeLoan) {
                    loanLeftSet.record(currency, asset.money);
                    loanTotalSet.record(currency, principal);
                }
                groupSums.record(currency, asset.money);
            }
        } else if (asset.type != kTypeSkipped) {
            appendRow(asset, fold);
            if (counted) {
                moneySet.record(currency, asset.money);
                groupSums.record(currency, asset.money);
            }
        }
    }
    if (header >= 0)
        itemList[header].currencySet = groupSums;
    markLast();

    // Needs priceMap set and both lists filled, as it converts with the one and writes into the
    // others.
    processSharedLimit(cards);
    // Open loans count as assets, each in its own currency like the accounts (the base
    // currency's entry is made also without loans).
    moneySet.record(base, 0.0);
    // So getTotalMoney() already holds the money lent; adding loanLeftSet to it again would count
    // it twice.
    for (const auto &[code, amount] : loanLeftSet.entries)
        moneySet.record(code, amount);
}

// Adds up the use of each limit under its main card's id, then marks the main card and the cards
// sharing it. Example: card 1 with net -200 and card 2 sharing it with net -100 give used[1] =
// -300; both get shareMoney -300, and card 2 also gets a copy of card 1 as shareAsset.
void AssetStat::processSharedLimit(const QList<Asset> &cards)
{
    QHash<qint64, int> byId;
    for (int i = 0; i < cards.size(); ++i)
        byId.insert(cards[i].assetId, i);
    const QString base = UserApiConfigs::getBaseCurrency();

    QHash<qint64, double> used;
    QList<qint64> sharedMains;
    QList<int> sharing;
    for (int i = 0; i < cards.size(); ++i) {
        const Asset &card = cards[i];
        double net = card.getMoneyWithInstalment();
        const std::optional<CreditInfo> &credit = card.creditInfo;
        const bool sharesLimit = credit && credit->shareid;
        // An ordinary card is booked under its own id too, since a card sharing with it may come
        // before or after it; shareMoney is tested for presence, so a stored 0 counts as well.
        if (!sharesLimit && !(credit && credit->shareMoney)) {
            used[card.assetId] = Decimal::add(used.value(card.assetId), net);
            continue;
        }
        const qint64 key = sharesLimit ? *credit->shareid : card.assetId;
        if (sharesLimit)
            sharing.append(i);
        // With the main card not in the list its currency is unknown, so the amount goes in
        // unconverted.
        if (const auto main = byId.constFind(key); main != byId.cend())
            net = usedInCurrencyOf(card, cards[*main], prices(), base);
        used[key] = Decimal::add(used.value(key), net);
        if (!sharedMains.contains(key))
            sharedMains.append(key);
    }

    // What each card of the lists gets: the main card (sharing cards) and the used amount.
    struct Mark
    {
        std::shared_ptr<const Asset> main;
        std::optional<double> usedMoney;
    };
    QHash<qint64, Mark> marks;
    for (const qint64 key : std::as_const(sharedMains)) {
        if (byId.contains(key))
            marks[key].usedMoney = used.value(key);
    }
    for (const int i : std::as_const(sharing)) {
        const qint64 key = *cards[i].creditInfo->shareid;
        Mark &mark = marks[cards[i].assetId];
        if (const auto main = byId.constFind(key); main != byId.cend()) {
            Asset mainCard = cards[*main];
            // The check also keeps marks[key] from inserting, which could rehash the table and
            // invalidate the reference held in mark.
            if (marks.contains(key)) {
                if (!mainCard.creditInfo)
                    mainCard.creditInfo = CreditInfo {};
                mainCard.creditInfo->shareMoney = marks[key].usedMoney;
            }
            mark.main = std::make_shared<const Asset>(std::move(mainCard));
        }
        mark.usedMoney = used.value(key);
    }
    if (marks.isEmpty())
        return;
    const auto apply = [&](Asset &asset) {
        if (asset.type != Asset::kTypeCredit)
            return;
        const auto mark = marks.constFind(asset.assetId);
        if (mark == marks.cend())
            return;
        if (!asset.creditInfo)
            asset.creditInfo = CreditInfo {};
        if (mark->main)
            asset.creditInfo->shareAsset = mark->main;
        asset.creditInfo->shareMoney = mark->usedMoney;
    };
    for (Asset &asset : assetList)
        apply(asset);
    for (AssetItem &item : itemList) {
        if (item.asset)
            apply(*item.asset);
    }
}

void AssetStat::toggleGroupVisible(int index, bool saveSetting)
{
    if (index < 0 || index >= itemList.size() || !itemList[index].isGroupHeader())
        return;
    const bool visible = !itemList[index].visible;
    itemList[index].visible = visible;
    for (int i = index + 1; i < itemList.size() && !itemList[i].isGroupHeader(); ++i)
        itemList[i].visible = visible;
    if (saveSetting)
        KV::saveUserBool(visibleKey(itemList[index].type), visible);
}

double AssetStat::getTotalMoney() const
{
    return moneySet.getMoneyInBase(prices());
}

double AssetStat::getTotalCredit() const
{
    return creditSet.getMoneyInBase(prices());
}

double AssetStat::inBase(const AssetCurrencySet &set) const
{
    if (priceMap)
        return set.getMoneyInBase(prices());
    // Without prices the amounts are added unconverted.
    double sum = 0;
    for (const auto &[code, amount] : set.moneyMap)
        sum = Decimal::add(sum, amount);
    return sum;
}

double AssetStat::getTotalLiability() const
{
    return Decimal::add(getTotalCredit(), debtLeft());
}

double AssetStat::getLeft() const
{
    // Liabilities are recorded as negative amounts, so adding subtracts: money 1000 with card use
    // of -300 and no debts leaves 700.
    return getTotalMoney() + getTotalLiability();
}

bool AssetStat::needConvertCurrency() const
{
    return CurrencyConvertor::needConvert(prices());
}

bool AssetStat::hasMultipleCurrency() const
{
    if (!priceMap)
        return false;
    const QString base = UserApiConfigs::getBaseCurrency();
    for (const auto &[code, row] : *priceMap) {
        if (code != base)
            return true;
    }
    return false;
}

double AssetStat::groupMoneyInBase(const AssetItem &header) const
{
    return header.currencySet ? header.currencySet->getMoneyInBase(prices()) : 0;
}

void AssetStat::sumSharedLimitGroup(QList<Asset> &group, const CurrencyPriceMap &prices)
{
    // Expects the main card first: a group led by a card that itself shares a limit, or has no
    // credit data, is left alone.
    if (group.isEmpty() || !group.front().creditInfo || group.front().creditInfo->shareid)
        return;
    const QString base = UserApiConfigs::getBaseCurrency();
    double used = 0;
    for (const Asset &card : std::as_const(group))
        used = Decimal::add(used, usedInCurrencyOf(card, group.front(), &prices, base));
    for (Asset &card : group) {
        if (card.creditInfo)
            card.creditInfo->shareMoney = used;
    }
    // Copied after shareMoney is set, so the sharing cards see the joint use in it; the loop
    // starts at 1 to keep the main card from pointing at itself.
    const auto main = std::make_shared<const Asset>(group.front());
    for (qsizetype i = 1; i < group.size(); ++i) {
        if (group[i].creditInfo)
            group[i].creditInfo->shareAsset = main;
    }
}
