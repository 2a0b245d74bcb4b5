#pragma once

#include "base/category/base_presenter.h"
#include "base/records/delete_category_check_result.h"
#include "base/utils/asked_by.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class UserSession;

// The categories of a refresh, split by bill type in the server's order.
struct RefreshedCategories
{
    QList<Category> expense;
    QList<Category> income;
    // Set when the server refused or could not be reached: its message, null when it sent none.
    std::optional<QString> failure;

    // The list of `type`: the expenses for 0, the incomes for any other type.
    const QList<Category> &ofType(int type) const { return type == 0 ? expense : income; }
};

// What a batch of new categories gave: success, and the entries the server reports as already
// present ("repeats"), as it sent them.
struct SubmitMultipleResult
{
    bool success = false;
    std::optional<Json> repeats;
};

// Where the bills of a deleted category go when its replacement lies in another book: only the
// bills of `userId` move, and they take `bookId` too; the other members' bills stay.
struct BillBookMove
{
    qint64 bookId = -1;
    QString userId;
};

// The server operations on categories, on top of the local list (BasePresenter). The server
// changes categories first; only its answer is written locally, and then the pages hear of the
// change: "category.update" (submit), "category.reorder" (submitMultiple, reOrder),
// "bill.main_refresh_local" (delete, after the bills moved).
//
// Every operation gives its failure value when the server refuses or cannot be reached (the
// request layer has shown why) and then writes nothing, records no stamp and sends no event.
// When the server agreed but the local write fails, the user is told ("Operation failed"), the
// error is reported, and the operation fails too.
//
// The built-in categories (BuiltInCategories) exist only here: an operation that names one (to
// change, as parent, in an order, as replacement) is refused with the sign-in hint and sends
// nothing. A refresh that stores a default book's list moves the bills of the built-in
// categories of the kind to it and then sends "bill.main_refresh_local".
//
// The methods are not coroutines: each takes what it needs from the presenter before it returns
// its task, so the presenter may go away while the task runs. Each answer is written only while
// the presenter's user is still the one signed in (base/utils/asked_by.h): an answer that comes
// after a sign-out or a change of user writes nothing, shows nothing and gives the failure value.
class ManagePresenter : public BasePresenter
{
public:
    // `session` tells at each answer whether `userId` is still the one signed in.
    ManagePresenter(Database *db, QString userId, UserSession &session);

    // A scope is due for a refresh 24 hours after the last one.
    static constexpr qint64 kRefreshSpanMs = 86'400'000;

    // True when the scope's refresh stamp is missing or older than 24 hours.
    static bool needRefresh(qint64 bookId, int type);

    // Asks the server for the scope (type -1: both types of the book) and stores each type that
    // came back non-empty in place of its stored scope (one transaction per type); a type that
    // came back empty keeps its rows. The stamps of the scope (both types for -1) are recorded
    // only once every write succeeded, so a scope that could not be stored is asked for again.
    // Gives the server's categories by type (both empty, and `failure` set, on failure); callers
    // show them as they are, they do not depend on the writes.
    QCoro::Task<RefreshedCategories> refresh(qint64 bookId, int type) const;

    // The sub-categories of a first-level category as its scope holds them (every member's in a
    // shared book), in the order sort, id: what the category's row of the management page
    // shows. Empty when the parent is not stored.
    QList<Category> loadSubList(qint64 parentId) const;

    // Saves one category: new when `id` <= 0, a sub-category when `parentId` > 0. The answer's
    // category is stored and "category.update" sent with its type. False also for an answer
    // without a category.
    QCoro::Task<bool> submit(std::optional<qint64> bookId, qint64 parentId, qint64 id,
        const QString &name, const QString &icon, int type) const;

    // Creates one category per icon (group headers are not sent) and stores the new ones;
    // sends "category.reorder" with `type`.
    QCoro::Task<SubmitMultipleResult> submitMultiple(std::optional<qint64> bookId, qint64 parentId,
        const QList<CategoryIcon> &icons, int type) const;

    // Gives the categories the positions of `list` (0, 1, 2 ...): the server first, then only
    // the "sort" of the listed rows, in one transaction (rows stored since the list was read
    // stay); sends "category.reorder" with `type`.
    QCoro::Task<bool> reOrder(const QList<Category> &list, int type) const;

    // Moves a sub-category under another first-level category ("movesubcate"), or changes a
    // category's level ("changelevel": a first-level category without sub-categories becomes a
    // sub-category of `parentId`; a sub-category becomes first-level when `parentId` is -1).
    // The answer's category is stored (insert or replace) and "category.update" sent with
    // `type`. False, storing nothing, when the server refused or answered without a category.
    QCoro::Task<bool> moveSubCategory(qint64 id, qint64 newParentId, int type) const;
    QCoro::Task<bool> changeLevel(qint64 id, qint64 parentId, int type) const;

    // How many bills the category holds (the user's and the other members'), or none.
    QCoro::Task<std::optional<DeleteCategoryCheckResult>> deleteCheck(qint64 id) const;

    // The bills stored here with category `id`, whoever made them: one COUNT over the
    // (cateid, time) index. A category the server counts no bills of may still hold bills made
    // here and not yet pushed.
    static qint64 countLocalBills(Database *db, qint64 id);

    // Deletes the category on the server, naming the category that takes over its bills (none:
    // -1), then locally in one transaction: its row, and its bills moved to `newCategoryId`.
    // When `newBookId` names another book than the category's, only this user's bills move and
    // they go to that book (the server leaves the other members' bills where they are). Sends
    // "bill.main_refresh_local". False when the server did not confirm (its "v" is not 1) or the
    // category was not stored here.
    QCoro::Task<bool> deleteCategory(
        qint64 id, qint64 newCategoryId, std::optional<qint64> newBookId = std::nullopt) const;

    // The local half of `deleteCategory`: false, changing nothing, when no row had that id.
    // Throws DbError (and changes nothing) when the database refuses.
    static bool deleteLocally(Database *db, const QString &userId, qint64 id, qint64 newCategoryId,
        std::optional<qint64> newBookId);

    // Gives every bill of category `fromId` the category `toId`; with `toBook`, only that user's
    // bills, which also take that book. One UPDATE over the (cateid, time) index. Gives the
    // number of bills moved.
    static int moveBills(
        Database *db, qint64 fromId, qint64 toId, const std::optional<BillBookMove> &toBook);

private:
    // The presenter's user, as the one asking.
    AskedBy asker() const;

    UserSession &session_;
};
