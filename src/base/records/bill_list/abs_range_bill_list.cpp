/*
 * Keeps a list of bills and derives from it the rows, groups, pack bills and statistics that a
 * grouped view shows. Each change to the bills ends in setup, which clears the derived data,
 * sorts, then walks the bills once: it opens a group when sameGroup says so, adds rows unless the
 * group is collapsed, and adds the bill's figures to the group and the whole. Rows hold positions
 * in bills_, groups_ and packs_, so they are valid only until the next pass. addFigures holds the
 * rules for figures and also serves the static functions that total bills without a list.
 */
#include "base/records/bill_list/abs_range_bill_list.h"

#include "base/records/bill_list/bill_stat_item.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/permute.h"

#include <QDate>

#include <algorithm>

namespace {

// Sorts like Bill::sortByTime (time, then pack id, then id; stable) but compares small keys and
// moves every bill at most once, in place, instead of moving bills at every merge step.
void sortBills(QList<Bill> &bills, bool desc)
{
    // Each key remembers where its bill stood, both to break ties and to build the final
    // permutation.
    struct Key
    {
        qint64 time;
        qint64 packId;
        qint64 id;
        qsizetype index;
    };
    const qsizetype n = bills.size();
    if (n < 2)
        return;
    std::vector<Key> keys;
    keys.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const Bill &b = std::as_const(bills)[i];
        keys.push_back({ b.time, b.packId, b.id, i });
    }
    const auto before = [desc](const Key &a, const Key &b) {
        if (a.time != b.time)
            return desc ? a.time > b.time : a.time < b.time;
        if (a.packId != b.packId)
            return desc ? a.packId > b.packId : a.packId < b.packId;
        if (a.id != b.id)
            return desc ? a.id > b.id : a.id < b.id;
        return a.index < b.index; // equal keys keep their order
    };
    // Because ties compare by index, an already sorted list passes this test, and a pass after a
    // toggle or removal moves no bill.
    if (std::is_sorted(keys.cbegin(), keys.cend(), before))
        return;
    std::sort(keys.begin(), keys.end(), before);
    std::vector<qsizetype> order;
    order.reserve(size_t(n));
    // order[k] is the old position of the bill that belongs at k: times 10, 30, 20 sorted newest
    // first give 1, 2, 0.
    for (const Key &k : keys)
        order.push_back(k.index);
    permuteInPlace(bills, order);
}

// Whether `a` comes strictly before `b` newest first (time, then pack id, then id, descending).
bool newerInBillOrder(const Bill &a, const Bill &b)
{
    // Must agree with the descending order in sortBills; otherwise the next pass would move a bill
    // that insertNewestFirst had placed.
    if (a.time != b.time)
        return a.time > b.time;
    if (a.packId != b.packId)
        return a.packId > b.packId;
    return a.id > b.id;
}

// Puts `bill` into `bills`, which are newest first, after every bill that does not come after
// it, so that the list stays sorted as a stable sort of the appended list would leave it.
void insertNewestFirst(QList<Bill> &bills, const Bill &bill)
{
    // upper_bound stops at the first bill older than the new one, so a full tie lands behind the
    // bills it ties with. Times 30, 20, 10 and a new 25 give position 1.
    const auto at = std::upper_bound(bills.cbegin(), bills.cend(), bill, newerInBillOrder);
    bills.insert(at - bills.cbegin(), bill);
}

using Adder = void (StatSet::*)(double);

// A transfer or a repayment of `amount`: its fee (and the fee paid from the account), the amount
// out of the account (`addOut`) or into it with the coupon (`addIn`), and the amount with the
// coupon in the total (`addTotal`).
void addMove(StatSet &set, const Bill &bill, const StatSet &item, qint64 accountId, double amount,
    Adder addOut, Adder addIn, Adder addTotal)
{
    if (item.transferFee > 0) {
        set.addTransferFee(item.transferFee);
        if (bill.fromid == accountId)
            set.addTransferFeeOut(item.transferFee);
    }
    // A move of 100 with a coupon of 5 takes 100 from the source, brings 105 to the target and
    // counts 105 in the total.
    const double withCoupon = amount + item.coupon;
    if (bill.fromid == accountId)
        (set.*addOut)(amount);
    else if (bill.targetid == accountId)
        (set.*addIn)(withCoupon);
    (set.*addTotal)(withCoupon);
}

// Interest paid or received: its value in the base currency, when above zero, in the total
// (`addTotal`) and, when it went through the list's account, in that account's flow (`addFlow`).
void addInterest(StatSet &set, const Bill &bill, qint64 accountId, const QString &baseCurrency,
    Adder addTotal, Adder addFlow)
{
    const double value = bill.getMoneyInBase(QString(), baseCurrency);
    if (!(value > 0))
        return;
    (set.*addTotal)(value);
    if (bill.getDebtAboutAssetId() == accountId)
        (set.*addFlow)(value);
}

} // namespace

// currencyOf reads the member, not the moved-from parameter, which works because asset is declared
// before currency in the class.
AbsRangeBillList::AbsRangeBillList(std::optional<Asset> account)
    : asset(std::move(account))
    , currency(currencyOf(asset))
{ }

AbsRangeBillList::~AbsRangeBillList() = default;

QString AbsRangeBillList::currencyOf(const std::optional<Asset> &asset)
{
    if (!asset)
        return QString();
    if (!asset->currency.isNull())
        return asset->currency;
    return MoneySettings::current().getBaseCurrency();
}

StatSet AbsRangeBillList::totalFigures(
    const QList<Bill> &bills, const std::optional<Asset> &account)
{
    const QString baseCurrency = MoneySettings::current().getBaseCurrency();
    const qint64 accountId = account ? account->assetId : -1;
    // currencyOf would give null without an account, so the base currency is put in its place, as
    // setup does.
    const QString listCurrency = account ? currencyOf(account) : baseCurrency;
    StatSet total;
    for (const Bill &bill : bills) {
        const BillStatItem item = BillStatItem::fromBill2(bill, false, listCurrency, baseCurrency);
        addFigures(total, bill, item.statSet, accountId, listCurrency, baseCurrency);
    }
    return total;
}

void AbsRangeBillList::addBillFigures(StatSet &set, const Bill &bill, qint64 accountId,
    const QString &listCurrency, const QString &baseCurrency)
{
    const BillStatItem item = BillStatItem::fromBill2(bill, false, listCurrency, baseCurrency);
    addFigures(set, bill, item.statSet, accountId, listCurrency, baseCurrency);
}

void AbsRangeBillList::refresh(QList<Bill> bills, bool sortByTimeDesc)
{
    bills_ = std::move(bills);
    sortByTimeDesc_ = sortByTimeDesc;
    setup();
}

void AbsRangeBillList::append(const QList<Bill> &bills)
{
    // A few bills into a list already newest first go straight to their places, so that a
    // single added bill costs no sort of the whole list.
    if (sortByTimeDesc_ && bills.size() <= 8) {
        for (const Bill &bill : bills)
            insertNewestFirst(bills_, bill);
    } else {
        bills_.append(bills);
    }
    // Set after the branch, which needs the old order: the binary search would misplace bills in a
    // list sorted oldest first.
    sortByTimeDesc_ = true;
    setup();
}

bool AbsRangeBillList::update(const std::optional<Bill> &bill)
{
    if (!bill)
        return false;
    const qsizetype at = bills_.indexOf(*bill);
    if (at < 0)
        return false;
    const Bill &old = std::as_const(bills_)[at];
    // A differing id needs no test since the match is by id. An ascending list is overwritten in
    // place and left to the sort in setup.
    if (sortByTimeDesc_ && (old.time != bill->time || old.packId != bill->packId)) {
        // Moved in the order: out of its place and into its new one, without a sort.
        bills_.removeAt(at);
        insertNewestFirst(bills_, *bill);
    } else {
        bills_[at] = *bill;
    }
    setup();
    return true;
}

bool AbsRangeBillList::remove(const Bill &bill)
{
    if (!bills_.removeOne(bill))
        return false;
    setup();
    return true;
}

void AbsRangeBillList::reset()
{
    // Groups and pack bills are destroyed here, so pointers from groupAt or billAt must not be
    // kept across a change.
    totalStat_ = StatSet();
    rows_.clear();
    groups_.clear();
    packs_.clear();
    cateStats_.clear();
    dayRowIndex_.clear();
    tagStats_.clear();
    onReset();
}

bool AbsRangeBillList::isGroupCollapsed(const AbsBillGroup &group) const
{
    return collapseStates_.value(group.getCollapseKey(), false);
}

void AbsRangeBillList::toggleGroupCollapse(const AbsBillGroup &group)
{
    if (!collapsible)
        return;
    // The group is rebuilt by the pass: take its key first.
    const QString key = group.getCollapseKey();
    // setup keeps states already stored, so the flipped value survives the rebuild.
    collapseStates_.insert(key, !collapseStates_.value(key, false));
    setup();
}

void AbsRangeBillList::setCollapseParam()
{
    collapsible = true;
    defaultCollapsed = true;
}

std::optional<int> AbsRangeBillList::getGroupIndex(qint64 time) const
{
    const QDate date = localDate(time);
    const LocalDay day { date.year(), date.month(), date.day() };
    // Matches only the day of a group's first bill: a month group that starts with a bill of the
    // 20th is found for the 20th but not for the 5th.
    if (const int *row = dayRowIndex_.find(day.key()))
        return *row;
    return std::nullopt;
}

bool AbsRangeBillList::isSameGroup(const Bill &bill, const Bill *previous)
{
    if (!previous)
        return false;
    const LocalDay previousDay = dayCache_.of(previous->time);
    return sameGroup(bill, dayCache_.of(bill.time), *previous, previousDay);
}

const AbsBillGroup *AbsRangeBillList::groupAt(qsizetype row) const
{
    // at() throws std::out_of_range for a row past the end, and for a negative one too, as the
    // cast makes it huge. The index inside the row is not checked and rests on setup.
    const BillListRow &r = rows_.at(size_t(row));
    return r.kind == BillListRow::Kind::Group ? groups_[size_t(r.index)].get() : nullptr;
}

const Bill *AbsRangeBillList::billAt(qsizetype row) const
{
    const BillListRow &r = rows_.at(size_t(row));
    switch (r.kind) {
    case BillListRow::Kind::Bill:
        return &bills_[r.index];
    case BillListRow::Kind::Pack:
        return &packs_[size_t(r.index)];
    default:
        return nullptr;
    }
}

void AbsRangeBillList::setup()
{
    // Comes before the early return, so that emptying the list also removes its old rows and
    // totals.
    reset();
    if (bills_.isEmpty())
        return;

    const QString baseCurrency = fixedBaseCurrency.isNull()
        ? MoneySettings::current().getBaseCurrency()
        : fixedBaseCurrency;
    const qint64 accountId = asset ? asset->assetId : -1;
    const QString listCurrency = currency.isNull() ? baseCurrency : currency;

    // Must come before the first row is made, because Bill rows store positions in bills_.
    sortBills(bills_, sortByTimeDesc_);
    dayCache_.clear(); // the zone may have changed since the last pass

    rows_.reserve(size_t(bills_.size()) + 64);
    // A raw pointer stays good while groups_ grows because the vector holds unique_ptrs; the
    // current pack is kept as an index because packs_ holds bills by value and may move them.
    AbsBillGroup *group = nullptr;
    bool groupCollapsed = false;
    Bill *previous = nullptr;
    LocalDay previousDay;
    qsizetype pack = -1; // the pack bill under construction
    bool lastRowWasPack = false;
    bool stateCreated = false;

    const qsizetype count = bills_.size();
    for (qsizetype i = 0; i < count; ++i) {
        Bill &bill = bills_[i];
        bill.isLastInGroup = false; // a mark of an earlier pass may no longer hold
        const LocalDay day = dayCache_.of(bill.time);

        // The first bill has no previous one and so opens a group, which is why group is never
        // null further down.
        if (!previous || !sameGroup(bill, day, *previous, previousDay)) {
            groups_.push_back(buildNewGroup(bill));
            group = groups_.back().get();
            groupCollapsed = false;
            if (collapsible) {
                const QString &key = group->getCollapseKey();
                // Only keys without a stored state get one. With defaultCollapsed set, three new
                // groups in one pass start open, collapsed, collapsed; groups the user toggled
                // earlier stay as they were.
                if (!collapseStates_.contains(key)) {
                    collapseStates_.insert(key, stateCreated ? defaultCollapsed : false);
                    stateCreated = true;
                }
                groupCollapsed = collapseStates_.value(key, false);
            }
            rows_.push_back({ BillListRow::Kind::Group, qint32(groups_.size() - 1) });
            if (previous)
                previous->isLastInGroup = true;
            // A pack row shows the bill in packs_, not the list's own, so it needs its own mark.
            if (lastRowWasPack)
                packs_[size_t(pack)].isLastInGroup = true;
            dayRowIndex_.insert(day.key(), int(rows_.size() - 1));
        }

        // A collapsed group gets no rows for its bills, but the figures below still count, so its
        // header shows full totals.
        if (!groupCollapsed) {
            if (bill.type == Bill::kTypeBaoxiaoRecord) {
                // Records with pack ids 7, 7, 8 on one account give two pack rows; the second
                // record only adds to the first row.
                if (pack < 0 || packs_[size_t(pack)].packId != bill.packId
                    || packs_[size_t(pack)].assetid != bill.assetid) {
                    packs_.push_back(Bill::newPackBill(bill));
                    pack = qsizetype(packs_.size() - 1);
                    rows_.push_back({ BillListRow::Kind::Pack, qint32(pack) });
                    lastRowWasPack = true;
                }
                packs_[size_t(pack)].addPackBill(bill, baseCurrency);
            } else {
                rows_.push_back({ BillListRow::Kind::Bill, qint32(i) });
                lastRowWasPack = false;
            }
        }

        // Worked out once per bill and shared by the group, the whole range, the categories and
        // the tags.
        const BillStatItem item = BillStatItem::fromBill2(bill, false, listCurrency, baseCurrency);
        const StatSet &s = item.statSet;
        addFigures(group->statSet, bill, s, accountId, listCurrency, baseCurrency);
        addFigures(totalStat_, bill, s, accountId, listCurrency, baseCurrency);

        switch (bill.type) {
        case Bill::kTypeSpend:
            addCategoryStat(bill, s.pureSpend);
            break;
        case Bill::kTypeIncome:
            addCategoryStat(bill, s.pureIncome);
            break;
        case Bill::kTypeBaoxiao:
            if (s.baoxiaoSpend > 0)
                addCategoryStat(bill, s.baoxiaoSpend);
            break;
        case Bill::kTypeInterestSpend:
        case Bill::kTypeInterestIncome: {
            const double b = bill.getMoneyInBase(QString(), baseCurrency);
            if (b > 0)
                addCategoryStat(bill, b);
            break;
        }
        default:
            break;
        }

        // Each tag is handed the bill's whole figures, not a share: a spend of 50 with two tags
        // passes 50 to both.
        if (loadTagStat && bill.tagList && !bill.tagList->isEmpty()) {
            auto &byTag = tagStats_[bill.type];
            for (const Tag &tag : *bill.tagList)
                byTag.getOrInsert(tag.id, [&tag] { return TagStat(tag); }).statSet.copy(s);
        }

        previous = &bill;
        previousDay = day;
    }
    // No later group closes the last one, so it is marked here. previous is set because an empty
    // list returned early.
    previous->isLastInGroup = true;
    if (lastRowWasPack)
        packs_[size_t(pack)].isLastInGroup = true;
}

void AbsRangeBillList::addFigures(StatSet &set, const Bill &bill, const StatSet &item,
    qint64 accountId, const QString &listCurrency, const QString &baseCurrency)
{
    const bool onAccount = bill.assetid == accountId;
    switch (bill.type) {
    case Bill::kTypeSpend:
    case Bill::kTypeIncome:
        if (item.pureSpend > 0)
            set.addPureSpend(item.pureSpend);
        if (item.pureIncome > 0)
            set.addPureIncome(item.pureIncome);
        if (item.refundIncome > 0)
            set.addRefundIncome(item.refundIncome);
        if (item.refundSpend > 0)
            set.addRefundSpend(item.refundSpend);
        if (onAccount) {
            const double v = bill.getMoneyInBase(listCurrency, baseCurrency);
            if (bill.type == Bill::kTypeSpend)
                set.addSpendOut(v);
            else
                set.addIncomeIn(v);
        }
        break;
    case Bill::kTypeBaoxiao:
        if (item.totalBaoXiao >= 0)
            set.addTotalBaoXiao(item.totalBaoXiao);
        if (onAccount)
            set.addBaoxiaoOut(item.baoxiaoWithRefund);
        if (item.baoxiaoSpend > 0)
            set.addBaoxiaoSpend(item.baoxiaoSpend);
        if (item.baoxiaoIncome > 0)
            set.addBaoxiaoIncome(item.baoxiaoIncome);
        if (item.refundIncome > 0)
            set.addRefundIncome(item.refundIncome);
        if (item.notBaoXiao > 0)
            set.addNotBaoXiao(item.notBaoXiao);
        if (item.hasBaoXiao > 0)
            set.addHasBaoXiao(item.hasBaoXiao);
        if (item.baoxiaoWithRefund > 0)
            set.addBaoxiaoWithRefund(item.baoxiaoWithRefund);
        // Old-style reimbursement is stored on the bill itself, so the money coming in is found
        // here; the newer style arrives through kTypeBaoxiaoRecord. For a bill of 80, a baoxiaov
        // of 60 gives 60, 0 gives 0, and -1, none recorded, gives the full 80.
        if (bill.hasBaoxiaoedOld() && bill.targetid == accountId)
            set.addBaoxiaoIn(bill.extra->baoxiaov >= 0 ? bill.extra->baoxiaov : bill.money);
        break;
    case Bill::kTypeTransfer:
        addMove(set, bill, item, accountId, item.transfer, &StatSet::addTransferOut,
            &StatSet::addTransferIn, &StatSet::addTransfer);
        break;
    case Bill::kTypeCreditRepay:
        addMove(set, bill, item, accountId, item.creditHuanKuan, &StatSet::addCreditHuanKuanOut,
            &StatSet::addCreditHuanKuanIn, &StatSet::addCreditHuanKuan);
        break;
    case Bill::kTypeDebtReceive:
        // Debt principal counts whatever the account is; of the debt types only interest looks at
        // the account.
        set.addZhaiwuShouKuanIn(bill.getMoneyInBase(QString(), baseCurrency));
        break;
    case Bill::kTypeDebtBorrow:
        set.addZhaiwuDebtIn(bill.getMoneyInBase(QString(), baseCurrency));
        break;
    case Bill::kTypeDebtLend:
        set.addZhaiwuLoanOut(bill.getMoneyInBase(QString(), baseCurrency));
        break;
    case Bill::kTypeDebtRepay:
        set.addZhaiwuHuanKuanOut(bill.getMoneyInBase(QString(), baseCurrency));
        break;
    case Bill::kTypeInterestSpend:
        addInterest(set, bill, accountId, baseCurrency, &StatSet::addZhaiwuLixiSpend,
            &StatSet::addZhaiwuLixiOutflow);
        break;
    case Bill::kTypeInterestIncome:
        addInterest(set, bill, accountId, baseCurrency, &StatSet::addZhaiwuLixiIncome,
            &StatSet::addZhaiwuLixiInflow);
        break;
    case Bill::kTypeRefund:
        set.addRefund(item.refund);
        if (onAccount)
            set.addRefundIn(item.refund);
        break;
    case Bill::kTypeBaoxiaoRecord:
        set.addEDBaoxiao(item.edBaoxiao);
        if (onAccount)
            set.addBaoxiaoIn(item.edBaoxiao);
        break;
    default:
        break;
    }

    if (item.coupon > 0)
        set.addCoupon(item.coupon);
    // Outside the switch: flags and images count for every bill type, even one without a case.
    set.setFlag(item.totalFlagBoth, item.totalFlagNotBudget, item.totalFlagNotCount);
    set.addImageCount(item.imageCount);
}

void AbsRangeBillList::addCategoryStat(const Bill &bill, double value)
{
    if (!bill.category || !(value > 0))
        return;
    // The category's own id comes first, then the bill's cateid, then -1, so categories without
    // any id share one entry.
    const qint64 cateId = bill.category->id.value_or(bill.cateid.value_or(-1));
    CategoryStat &stat = cateStats_[bill.type].getOrInsert(
        cateId, [&bill] { return CategoryStat(bill.category); });
    if (bill.isAllSpend() || bill.hasBaoxiaoedCompat())
        stat.statSet.addPureSpend(value);
    else if (bill.isAllIncome())
        stat.statSet.addPureIncome(value);
}
