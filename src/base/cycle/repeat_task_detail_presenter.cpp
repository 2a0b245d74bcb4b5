#include "base/cycle/repeat_task_detail_presenter.h"

#include "base/cycle/repeat_task_card.h"
#include "base/database/bill_dao.h"
#include "base/utils/handled_errors.h"

namespace {

class RepeatTaskBillGroup : public AbsBillGroup
{
public:
    explicit RepeatTaskBillGroup(qsizetype count)
        : count_(count)
    { }
    QString getTitle() const override { return repeatTaskBillsTitle(int(count_)); }

protected:
    QString buildCollapseKey() const override { return QStringLiteral("repeat_task_bills"); }

private:
    qsizetype count_;
};

} // namespace

void RepeatTaskBillList::show(const QList<Bill> &bills)
{
    count_ = bills.size();
    refresh(bills, true);
}

std::unique_ptr<AbsBillGroup> RepeatTaskBillList::buildNewGroup(const Bill &)
{
    return std::make_unique<RepeatTaskBillGroup>(count_);
}

RepeatTaskDetailPresenter::RepeatTaskDetailPresenter(
    std::optional<qint64> packId, std::function<QString()> userId, Database *db, QObject *parent)
    : QObject(parent)
    , packId_(packId)
    , userId_(std::move(userId))
    , db_(db)
{ }

void RepeatTaskDetailPresenter::load()
{
    auto next = std::make_shared<RepeatTaskBillList>();
    try {
        if (packId_ && *packId_ != BillDao::kNoPackId)
            next->show(BillDao(db_).listByPackId(userId_ ? userId_() : QString(), *packId_));
        else
            next->show({});
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("repeat task bills: ") + QString::fromUtf8(e.what()));
        return;
    }
    list.set(std::move(next));
}
