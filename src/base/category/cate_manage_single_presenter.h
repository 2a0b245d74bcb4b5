#pragma once

#include "base/category/choose_category_presenter.h"
#include "base/presenter/page_loader.h"
#include "base/records/book.h"
#include "base/records/delete_category_check_result.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class UserSession;

// The state and rules of one tab of the category management page: the first-level categories of
// one book and bill type with their sub-categories, which rows are expanded, the refresh from the
// server with its rule, and what the options of a category may do. The tab (CateManageSinglePage)
// shows what this holds and asks it before it opens a dialog, a picker or a page.
//
// Every change goes to the server first (through ManagePresenter); the tabs reload from the
// table when they hear the change's event. Refusals are toasts and send nothing.
class CateManageSinglePresenter : public QObject
{
public:
    // The delay between the tab's start and its first load (the page slides in first).
    static constexpr int kStartDelayMs = 250;

    // What the options dialog of a category offers, in the order shown.
    enum class Option {
        Edit,
        Sort,
        Delete,
        ToLevel2,
        ToLevel1,
        MoveToOtherParent,
        ViewStat,
    };

    // What a level change asks of the user next.
    enum class LevelChange {
        None, // neither level fits: nothing happens
        Refused, // a first-level category with sub-categories (the toast was shown)
        ChooseParent, // a first-level category becomes a sub-category: pick its parent
        ConfirmLevel1, // a sub-category becomes first-level: ask first
    };

    // What the delete check found.
    struct DeleteCheck
    {
        enum class Next {
            Failed, // no answer: "Operation failed" was shown
            OpenCheckPage, // bills hold the category: the check page opens with `result`
            DeleteNow, // no bill anywhere: delete without a replacement
        };
        Next next = Next::Failed;
        DeleteCategoryCheckResult result;
    };

    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    CateManageSinglePresenter(Database *db, QString userId, UserSession &session, Book book,
        int type, QObject *parent = nullptr);

    // The first-level categories with their sub-categories; none until the first load ended.
    StateHolder<std::optional<QList<Category>>> list;
    // The ids of the first-level categories whose sub-categories are shown.
    StateHolder<QSet<qint64>> expanded;
    // The load of the list (its `PageLoader`): busy from `start` (or a load that refreshes) until
    // the read and the refresh under way have ended; then loaded, or failed with the text to show
    // when the read failed or the server refused the refresh. A newer refresh supersedes the one
    // under way (its answer is stored but not shown).
    StateHolder<LoadState> &loadState() { return loader_.state; }
    // Whether a refresh from the server is under way: busy after the stored list was shown (the
    // page's refresh button spins then, not while the tab waits for its first read).
    bool isRefreshing() const { return loader_.isLoading() && list.get().has_value(); }

    // Why the tab shows no category: none while it has some or has not loaded; signed out
    // (categories are changed on the server, so a signed-out user cannot make any), failed, or
    // nothing yet.
    EmptyReason emptyReason() const;

    int type() const { return type_; }
    const Book &book() const { return book_; }
    const ManagePresenter &manager() const { return presenter_; }

    // Loads the stored list `kStartDelayMs` after the call (Timers), then refreshes by the rule.
    void start();
    // Reads the stored list; with `thenRefresh` a refresh by the rule follows, forced when the
    // list is empty. Without it, a read while a refresh is under way leaves the state to the
    // refresh.
    void load(bool thenRefresh = false);
    // Loads again after a failure: the stored list, then the server's when it is empty.
    void retry() { load(true); }

    // Whether a refresh goes to the server: always when forced or when the book has two members
    // or more (others change its categories); else only when the stamp of (book, type) is due.
    static bool shouldRefresh(const Book &book, int type, bool force);
    // Refreshes from the server when the rule says so; a non-empty answer of the tab's type
    // replaces the shown list, an empty one or a failure leaves it as it was. The task ends
    // with the refresh (at once when none is made); it never fails.
    QCoro::Task<> refresh(bool force);

    void toggleExpanded(qint64 id);

    // The first-level category of a sub-category in the shown list; none when not listed.
    std::optional<Category> parentOf(const Category &sub) const;
    // The rows of the options dialog of `category`: a first-level category's, or a
    // sub-category's ("Sort" only when its parent has more than one sub-category).
    QList<Option> optionsOf(const Category &category) const;

    // Whether the delete may be confirmed: a first-level category with sub-categories and a
    // default category (editable not 1) are refused with their toasts.
    static bool canStartDelete(const Category &category);
    // What a level change of `category` does next; a refusal shows its toast.
    static LevelChange levelChangeOf(const Category &category);
    // The category picker of a move (`move`) or a level change: first-level categories of the
    // category's book and type, without its present parent (a move) or without itself (a level
    // change: it cannot become its own parent).
    static ChooseCategoryArgs parentPickerArgs(const Category &category, bool move);
    // Its title: what to choose for the category, its name in straight double quotes
    // ('Choose a parent category for "Food"', '给"Food"选择一个一级分类').
    static QString parentPickerTitle(const Category &category, bool move);

    // The server operations of the options. Each stores the answer and sends its event; the
    // tab reloads when it hears it.
    QCoro::Task<bool> moveSubCategory(const Category &sub, qint64 newParentId) const;
    QCoro::Task<bool> changeLevel(const Category &category, qint64 newParentId) const;
    // The delete check: the server's counts, and when it knows of no bill, the bills stored
    // here (made here and not pushed yet would otherwise lose their category).
    QCoro::Task<DeleteCheck> deleteCheck(const Category &category) const;
    // Deletes a category without a replacement; sends "category.delete" with [id, type].
    QCoro::Task<bool> deleteWithoutReplacement(const Category &category) const;

private:
    static QCoro::Task<> runRefresh(
        std::function<void(RefreshedCategories)> answer, QCoro::Task<RefreshedCategories> request);
    // Reads the stored list into `list`; the error of a failed read (which leaves the
    // placeholder: an empty list when nothing was shown), else null.
    std::exception_ptr readStored();
    // A failed read that does not end the load: reported, with the toast "Load Error!".
    static void reportReadFailure(std::exception_ptr error);

    ManagePresenter presenter_;
    Book book_;
    int type_;
    PageLoader loader_ { QStringLiteral("CateManageSinglePresenter") };
};
