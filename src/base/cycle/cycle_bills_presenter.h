#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;

// What tells the bills of an installment plan from those of a repeat task: the title of their one
// group ("Billing Record(3 txns)", "Bill Records(3 txns)"), the group's collapse key and the name
// a failed read is reported under.
struct CycleBillsKind
{
    QString (*title)(int count) = nullptr;
    QString collapseKey;
    QString what;
};

// The bills a plan or task has made, as one group under the kind's title with the group's totals.
class CycleBillList : public AbsRangeBillList
{
public:
    explicit CycleBillList(CycleBillsKind kind)
        : kind_(std::move(kind))
    { }
    // Groups `bills` (newest first) under one header.
    void show(const QList<Bill> &bills);

protected:
    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;
    bool sameGroup(const Bill &, const LocalDay &, const Bill &, const LocalDay &) override
    {
        return true;
    }

private:
    CycleBillsKind kind_;
    qsizetype count_ = 0;
};

// The bills part of a plan's or a task's detail page: the signed-in user's stored bills that carry
// the pack id (not deleted), newest first. No pack id has no bills: it lists nothing (-1, the pack
// id of every bill made by hand, is no pack either).
class CycleBillsPresenter : public QObject
{
public:
    // Empty until the first load.
    StateHolder<std::shared_ptr<const CycleBillList>> bills;

protected:
    // `userId` gives the signed-in user's id at each load ("" when nobody is signed in); `db`
    // null: the application's database.
    CycleBillsPresenter(
        CycleBillsKind kind, std::function<QString()> userId, Database *db, QObject *parent);

    // Reads the bills of `packId` again; a failed read is reported and leaves the shown ones.
    void readBills(std::optional<qint64> packId);

    std::function<QString()> userId_;
    Database *db_;

private:
    CycleBillsKind kind_;
};
