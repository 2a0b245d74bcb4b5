#include "base/reimburse/bx_manage_presenter.h"

#include "base/kv/kv.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/bill_list/stat_set.h"
#include "base/records/filter/keyword_filter.h"
#include "base/reimburse/bx_presenter.h"
#include "base/utils/date_utils.h"

namespace {

const QString kUpgradedKey = QStringLiteral("bx_upgrade_v5");

} // namespace

BxManagePresenter::BxManagePresenter(
    QString userId, qint64 currentBookId, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , db_(db)
{
    bookId.set(currentBookId);
    upgraded.set(KV::getUserBool(kUpgradedKey, false));
    source_ = [userId = userId_, &session = session, db](
                  const BxQuery &query, std::function<void(QList<Bill>)> done) {
        const KeywordFilter keyword(query.keyword);
        done(BxPresenter(userId, session, db)
                 .refresh(query.type, query.bookId, query.keyword.isNull() ? nullptr : &keyword));
    };
    // An empty selection leaves no month ticked.
    connect(&selection, &StateHolderBase::changed, this, [this] {
        if (selection.isEmpty())
            tickedMonths.set({});
    });
}

BxManagePresenter::~BxManagePresenter() = default;

void BxManagePresenter::load()
{
    const BxQuery query { filterType.get(), bookId.get(), keyword_ };
    source_(query, loader_.loadAnswered<QList<Bill>>([this](QList<Bill> bills) {
        showBills(std::move(bills));
    }));
}

void BxManagePresenter::showBills(QList<Bill> bills)
{
    if (!list_) {
        list_ = std::make_unique<RangeBillListMonth>();
        list_->setCollapseParam();
    }
    // Every load starts with the newest month open and the older ones folded.
    list_->resetGroupCollapsed();
    list_->refresh(std::move(bills));
    listVersion.set(listVersion.get() + 1);
}

void BxManagePresenter::clearSelection()
{
    selection.clear();
    tickedMonths.set({});
}

void BxManagePresenter::setFilterType(BXFilterType type)
{
    if (type == filterType.get())
        return;
    clearSelection();
    filterType.set(type);
    load();
}

void BxManagePresenter::search(const QString &keyword)
{
    clearSelection();
    keyword_ = keyword.isNull() ? QStringLiteral("") : keyword;
    load();
}

bool BxManagePresenter::chooseBook(qint64 id)
{
    if (id == bookId.get())
        return false;
    bookId.set(id);
    load();
    return true;
}

void BxManagePresenter::onUpgraded(bool value)
{
    upgraded.set(value);
    if (value)
        load();
}

bool BxManagePresenter::checkCanSelect(const Bill &bill) const
{
    QSet<QString> keys = selection.currencyKeys();
    keys.insert(SelectBillNotifier::currencyKey(bill));
    return keys.size() < 2;
}

void BxManagePresenter::toggleBill(const Bill &bill)
{
    selection.toggle(bill);
    if (!list_)
        return;
    // The bill's month is ticked when every loaded bill of it is in the selection, as a tick on
    // the month itself leaves it, and unticked as soon as one of them is not.
    for (const auto &group : list_->groups()) {
        const qint64 month = monthTime(*group);
        if (!isSameMonth(month, bill.time))
            continue;
        bool whole = true;
        for (const Bill &each : list_->bills()) {
            if (isSameMonth(each.time, month) && !selection.contains(each.id)) {
                whole = false;
                break;
            }
        }
        QSet<QString> ticked = tickedMonths.get();
        const bool changed = whole ? !ticked.contains(group->getCollapseKey())
                                   : ticked.contains(group->getCollapseKey());
        if (changed) {
            if (whole)
                ticked.insert(group->getCollapseKey());
            else
                ticked.remove(group->getCollapseKey());
            tickedMonths.set(ticked);
        }
        break;
    }
}

void BxManagePresenter::toggleGroup(const AbsBillGroup &group, bool ticked)
{
    if (!list_)
        return;
    QSet<QString> keys = tickedMonths.get();
    if (ticked)
        keys.insert(group.getCollapseKey());
    else
        keys.remove(group.getCollapseKey());
    tickedMonths.set(keys);
    const qint64 time = monthTime(group);
    QList<Bill> bills;
    for (const Bill &bill : list_->bills())
        if (isSameMonth(bill.time, time))
            bills.append(bill);
    if (ticked)
        selection.addAll(bills);
    else
        selection.removeAll(bills);
}

void BxManagePresenter::toggleCollapse(const AbsBillGroup &group)
{
    if (!list_)
        return;
    list_->toggleGroupCollapse(group);
    listVersion.set(listVersion.get() + 1);
}

BxMonthFigures BxManagePresenter::monthFigures(const StatSet &stat) const
{
    const BXFilterType filter = filterType.get();
    BxMonthFigures figures;
    figures.count = stat.totalBaoXiaoCount;
    if (filter != BXFilterType::Not)
        figures.total = stat.totalBaoXiao;
    figures.reimbursed = filter == BXFilterType::OnlyHas;
    figures.amount = figures.reimbursed ? stat.hasBaoXiao : stat.notBaoXiao;
    return figures;
}

qint64 BxManagePresenter::monthTime(const AbsBillGroup &group) const
{
    const auto *month = dynamic_cast<const BillGroupMonth *>(&group);
    return month ? month->time : 0;
}
