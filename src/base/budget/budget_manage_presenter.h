#pragma once

#include "base/budget/home_budget_loader.h"
#include "base/presenter/page_loader.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/category.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Database;
class UserSession;

// What an amount typed into the total or category dialog did.
enum class BudgetInput {
    Unchanged, // nothing typed (the field left empty): nothing changes
    Refused, // no amount, a negative one or one beyond the largest amount: a toast, no change
    Changed, // the set took the amount
    Removed, // a 0 for an existing category budget removed it
    TotalBelowCategories, // a total below the summed category limits: refused with a toast
    MustBePositive, // a new category budget of 0 or less: refused with a toast
    AskOverTip, // the category sum passes the total: show the tip once, then `finalAddCategory`
};

struct BudgetInputResult
{
    BudgetInput outcome = BudgetInput::Unchanged;
    double value = 0; // the amount typed, for `finalAddCategory` after the tip
};

// The budget editor's state and rules (`BudgetManagePresenter`): the total and category
// budgets of the book current when it opened, for one month or year, edited on a local copy and
// sent to the server together.
//
// The editor is a state machine:
//
//   Loading --first answer--> Loaded <--edit / save with an answer--> Changed
//   Changed --save--> Saving --answer--> Loaded (the server's set) | Changed (refused)
//
// `askServer` is false until the first data of a period arrives, so the first load of a period
// reads the database (and the server only when due) and later refreshes ask the server.
//
// While changed, load answers are ignored (they would drop the user's edits), and only the
// answer of the newest server load is taken, unless a period change or a finished save came
// after it started, so a save's answer wins over loads started before it. A save answered with no
// budgets (all removed) shows the empty set and leaves the changed state like any other answer.
//
// Editing goes on while a save runs. Edits made after the request was sent are kept and played
// again on top of the save's answer (which carries the server's ids), so nothing typed meanwhile
// is lost: the page then stays changed, with those edits still to save.
class BudgetManagePresenter : public QObject
{
public:
    enum class Phase { Loading, Loaded, Changed, Saving };

    struct Status
    {
        Phase phase = Phase::Loading;
        bool askServer = false;
        bool refreshing = false; // a refresh the user asked for is waiting for the server
        DateFilter filter;
        quint64 revision = 0; // raised with every change of the set

        bool loaded() const { return phase != Phase::Loading; }
        bool changed() const { return phase == Phase::Changed || phase == Phase::Saving; }
        bool saving() const { return phase == Phase::Saving; }
        bool operator==(const Status &) const = default;
    };

    // `period`: the page's period; a month or a year is edited, anything else (none, a range,
    // all time) gives the current calendar month. `db`, `context` and `isPeak` as for
    // HomeBudgetLoader, but the book of the context when the editor opens stays its book for the
    // user who opened it: a book switched to later is not edited nor saved to.
    BudgetManagePresenter(std::optional<DateFilter> period, UserSession &session,
        Database *db = nullptr, std::function<HomeLoadContext()> context = nullptr,
        std::function<bool()> isPeak = nullptr, QObject *parent = nullptr);

    static DateFilter editedPeriod(const std::optional<DateFilter> &period);
    // The service's budget help page.
    static QString helpUrl();

    StateHolder<Status> status;
    const BudgetSetV2 &set() const { return set_; }
    // The refresh button: a signed-in user and no unsaved changes.
    bool canRefresh() const;
    // Pull-to-refresh and F5: no unsaved changes (a load would not show over them).
    bool canPull() const { return status.get().loaded() && !status.get().changed(); }
    // The user and book the editor works for now (for the user who opened it, the book it was
    // opened in).
    HomeLoadContext context() const { return loader_.context(); }

    // `_doRefresh`: the server when askServer, else the database and then the server when due.
    // `onDone` (may be empty) runs once what a pull-to-refresh waits for has ended: the server's
    // answer when askServer, else the database reading (a server load started after it is not
    // waited for); it runs only while the presenter lives. `byUser`: the refresh button or a
    // pull asked; otherwise a server load started here is a background refresh.
    void refresh(std::function<void()> onDone = {}, bool byUser = false);
    // A new period: unsaved changes are dropped (the page asks first), the period loads anew.
    void changePeriod(const DateFilter &filter);

    // The total dialog's text (`_onTapFull`).
    BudgetInputResult enterTotal(const QString &text);
    // The category dialog's text for `budget` (none: a new budget) of `category`.
    BudgetInputResult enterCategoryLimit(
        const std::optional<UserBudget> &budget, const Category &category, const QString &text);
    // Adds or updates the category's budget with its usage in the period (value above 0).
    void finalAddCategory(const Category &category, double value);
    // Removes a category budget; lowers a whole-book budget to the summed category limits.
    void deleteBudget(const UserBudget &budget);

    // Sends the set (`saveBudget`); the phase returns to Changed when the server refuses. While
    // a save runs no second one starts. `onEnd` (may be empty) runs once the save running now
    // (this one or the one under way) has ended, either way, while the presenter lives.
    void save(std::function<void()> onEnd = {});

private:
    using Edit = std::function<bool(BudgetSetV2 &)>;
    using Waiters = QList<std::function<void()>>;

    void onGetData(std::optional<BudgetSetV2> set, bool fromServer, bool notifyHome);
    void refreshByUser(std::function<void()> onDone);
    // Applies an edit to the working set; while a save runs it is also kept for its answer.
    void edit(const Edit &change);
    void markChanged();
    static void endSave(const std::shared_ptr<Waiters> &waiters);
    void update(const std::function<void(Status &)> &change);

    Database *db_;
    HomeBudgetLoader loader_;
    // The user the page was opened for: its budgets are saved for him only, while he is signed in.
    QString openedBy_;
    BudgetSetV2 set_;
    bool overTipShown_ = false;
    // The edits made since the running save's request was sent.
    QList<Edit> editsWhileSaving_;
    // Who waits for the latest save to end, shared with that save's answer (which also tells by
    // it that no later save has started).
    std::shared_ptr<Waiters> saveWaiters_;
    // The server loads: a period change and a finished save cancel the one under way.
    PageLoader pageLoader_ { QStringLiteral("BudgetManagePresenter") };
};
