#pragma once

#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;

// The bills a repeat task has made, as one group titled "Bill Records(3 txns)" with the group's
// totals.
class RepeatTaskBillList : public AbsRangeBillList
{
public:
    RepeatTaskBillList() = default;
    // Groups `bills` (newest first) under one header.
    void show(const QList<Bill> &bills);

protected:
    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;
    bool sameGroup(const Bill &, const LocalDay &, const Bill &, const LocalDay &) override
    {
        return true;
    }

private:
    qsizetype count_ = 0;
};

// The detail page of a repeat task: the signed-in user's stored bills that carry the task's pack
// id (not deleted), newest first. `load` reads them again (on every bill change elsewhere). A
// task without a pack id has no bills: it lists nothing (-1, the pack id of every bill made by
// hand, is no pack either).
class RepeatTaskDetailPresenter : public QObject
{
public:
    // `userId` gives the signed-in user's id at each load ("" when nobody is signed in); `db`
    // null: the application's database.
    RepeatTaskDetailPresenter(std::optional<qint64> packId, std::function<QString()> userId,
        Database *db = nullptr, QObject *parent = nullptr);

    // Empty until the first load.
    StateHolder<std::shared_ptr<const RepeatTaskBillList>> list;

    void load();

private:
    std::optional<qint64> packId_;
    std::function<QString()> userId_;
    Database *db_;
};
