/*
 * Reads the bills of one pack id and publishes them as a finished list under a single header. Each
 * load fills a new CycleBillList, which creates its header group with the kind and the number of
 * bills, and the presenter hands the list to its watchers only after that succeeded.
 */
#include "base/cycle/cycle_bills_presenter.h"

#include "base/database/bill_dao.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/utils/handled_errors.h"

namespace {

class CycleBillGroup : public AbsBillGroup
{
public:
    CycleBillGroup(const CycleBillsKind &kind, qsizetype count)
        : kind_(kind)
        , count_(count)
    { }
    QString getTitle() const override { return kind_.title(int(count_)); }

protected:
    QString buildCollapseKey() const override { return kind_.collapseKey; }

private:
    CycleBillsKind kind_;
    qsizetype count_;
};

} // namespace

void CycleBillList::show(const QList<Bill> &bills)
{
    // Has to precede the grouping, because buildNewGroup copies the count into the header for its
    // title.
    count_ = bills.size();
    refresh(bills, true);
}

std::unique_ptr<AbsBillGroup> CycleBillList::buildNewGroup(const Bill &)
{
    return std::make_unique<CycleBillGroup>(kind_, count_);
}

CycleBillsPresenter::CycleBillsPresenter(
    CycleBillsKind kind, std::function<QString()> userId, Database *db, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , db_(db)
    , kind_(std::move(kind))
{ }

void CycleBillsPresenter::readBills(std::optional<qint64> packId)
{
    // A new list for each load: whoever still holds the former pointer keeps an unchanged list,
    // and a read that throws halfway never touches the shown one.
    auto next = std::make_shared<CycleBillList>(kind_);
    try {
        if (packId && *packId != BillDao::kNoPackId)
            next->show(BillDao(db_).listByPackId(userId_ ? userId_() : QString(), *packId));
        else
            next->show({});
    } catch (const std::exception &e) {
        HandledErrors::report(
            kind_.what + QStringLiteral(" bills: ") + QString::fromUtf8(e.what()));
        return;
    }
    bills.set(std::move(next));
}
