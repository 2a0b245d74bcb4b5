#pragma once

#include "base/cycle/cycle_bills_presenter.h"

#include <optional>

// The detail page of a repeat task: the bills the task has made under one header titled
// "Bill Records(3 txns)". `loadBills` reads them again (on every bill change elsewhere).
class RepeatTaskDetailPresenter : public CycleBillsPresenter
{
public:
    // `userId` gives the signed-in user's id at each load ("" when nobody is signed in); `db`
    // null: the application's database.
    RepeatTaskDetailPresenter(std::optional<qint64> packId, std::function<QString()> userId,
        Database *db = nullptr, QObject *parent = nullptr);

    void loadBills() { readBills(packId_); }

private:
    std::optional<qint64> packId_;
};
