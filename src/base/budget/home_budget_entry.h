#pragma once

#include "base/budget/home_budget_loader.h"
#include "base/presenter/page_loader.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

class HomeTimeProvider;
class UserSession;

// Whether the home budget card is on for `bookId`: false while nobody is signed in to `session`
// (no user or no token), else the per-user setting "budget_main_entry_" + book id, true when
// absent.
bool enableBudgetEntry(const UserSession &session, qint64 bookId);
// Stores the card's switch for the current book; switching it off with `showToast` tells the
// user where to switch it on again. The settings switch passes false and sets
// `homeBudgetEnableProvider` itself.
void switchBudgetEntry(bool enable, bool showToast = true);
// The same for the book `bookId`.
void switchBudgetEntryOf(qint64 bookId, bool enable, bool showToast = true);

// The home budget card's switch for the current book (`homeBudgetEnableProvider`), made at first
// use from `enableBudgetEntry` over the session given to `setHomeBudgetSession` and read again on
// "account.change" and "book.switch"; the settings switch and the card's hide action set it.
// Asking for it before a session was given is a programming error (the process ends).
StateHolder<bool> &homeBudgetEnableProvider();
// The session the run-wide switch is read for (it outlives the run): start-up gives the
// application's.
void setHomeBudgetSession(const UserSession &session);

// The data side of the home budget cards (`BaseHomeBudgetEntryState._loadData` and
// `homeBudgetDataProvider`): the budget set of the current book for the home period, shown at
// once from the database (with the period fallbacks) and replaced by the server's when it is due.
//
// The cards own it (the set is dropped with the last card). Every change of the refresh counter
// (`homeBudgetRefreshProvider`), of the home period or of the switch loads again. Loads are not
// serialised: each supersedes the one under way through a `PageLoader`, and the server answer of
// the latest load is shown only while the home period and the book are still those it asked for,
// so a slow answer never replaces a newer set.
class HomeBudgetEntryState : public QObject
{
public:
    // `enable` null: `homeBudgetEnableProvider()`.
    explicit HomeBudgetEntryState(HomeTimeProvider &homeTime, HomeBudgetLoader loader,
        StateHolder<bool> *enable = nullptr, QObject *parent = nullptr);

    // The set the cards show; none while the card is off (the card takes no room) or not loaded.
    StateHolder<std::optional<BudgetSetV2>> data;

    // Follows the refresh counter, the period and the switch (the card calls `loadData` after
    // its first frame).
    void start();
    // One load: none when the card is off; the stored set; the server's set when due. The task
    // ends when the load has ended.
    QCoro::Task<void> loadData();

private:
    HomeTimeProvider &homeTime_;
    HomeBudgetLoader loader_;
    StateHolder<bool> &enable_;
    bool started_ = false;
    PageLoader pageLoader_ { QStringLiteral("HomeBudgetEntryState") };
};
