/*
 * Carries category changes to the server and then into the local tables. A method that changes
 * something first refuses built-in ids, then asks whether its user may still send, and only then
 * starts a free coroutine that holds what it needs by value. That coroutine waits for the answer,
 * checks that its result may still be stored, writes it, and sends its event last, so listeners
 * read the finished state. `refresh` goes straight to its coroutine and records its stamps after
 * the writes. Loading sub-categories and counting or moving local bills work on the database
 * alone.
 */
#include "base/category/manage_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/db_error.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/kv/kv_keys.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/category_api.h"
#include "base/network/api/request_user.h"
#include "base/records/built_in_categories.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QDebug>

namespace {

// The server agreed but the change could not be stored here: the user is told and the error
// reported, so a category that the server changed never looks saved when it is not.
void localWriteFailed(const char *operation, const DbError &error)
{
    qWarning() << "=====ManagePresenter:" << operation << "not stored:" << error.what();
    HandledErrors::report(QStringLiteral("ManagePresenter %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what())));
    toast(S::current().common_error_failed());
}

// Writes one type's list in place of its stored scope; true when stored (or nothing to store).
// Bills that left the built-in categories on the way are announced, so lists show their new
// category.
bool storeScope(Database *db, const QString &userId, const QList<Category> &list, int type)
{
    // An empty answer counts as stored: the old rows stay, and the caller may still record the
    // stamp.
    if (list.isEmpty())
        return true;
    try {
        if (BasePresenter(db, userId).saveList(list, type, true) > 0)
            EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
        return true;
    } catch (const DbError &e) {
        qWarning() << "=====ManagePresenter: refresh of type" << type << "not stored:" << e.what();
        HandledErrors::report(
            QStringLiteral("ManagePresenter refresh failed: %1").arg(QString::fromUtf8(e.what())));
        // No toast here, unlike the other failed writes: the caller still gets the server's list
        // to show, and the stamp is not renewed.
        return false;
    }
}

QCoro::Task<RefreshedCategories> refreshTask(Database *db, AskedBy asker, qint64 bookId, int type)
{
    // Taken once before the wait, so the request and both writes use the same user id.
    const QString userId = asker.userId();
    const ApiResult<QList<Category>> answer = co_await CategoryAPI::list(userId, bookId, type);
    RefreshedCategories lists;
    if (!answer.isSuccess()) {
        lists.failure = answer.em;
        co_return lists;
    }
    // Another user's categories are neither stored nor shown: a failure without a message.
    if (!asker.mayStore("category list")) {
        // A null string, not an unset optional: having a value is what marks the failure, and the
        // null text means there is no message to show.
        lists.failure = QString();
        co_return lists;
    }
    // The server's order is kept within each list. Entries of a type other than 0 and 1 are
    // dropped.
    for (const Category &category : answer.data.value_or(QList<Category> {})) {
        if (category.type == 0)
            lists.expense.append(category);
        else if (category.type == 1)
            lists.income.append(category);
    }
    // Both writes, then the stamps, and only when every write succeeded.
    const bool expenseStored = storeScope(db, userId, lists.expense, 0);
    // A statement of its own, not joined to the first write with `&&`, so a failed expense write
    // does not keep the incomes from being stored.
    const bool incomeStored = storeScope(db, userId, lists.income, 1);
    if (expenseStored && incomeStored) {
        // Stamps are kept per single type: for book 5, a refresh of type -1 renews (5, 0) and (5,
        // 1), while one of type 0 renews only (5, 0).
        if (type == -1) {
            recordExpire(KVKeys::getCategoryRefreshTime(bookId, 0));
            recordExpire(KVKeys::getCategoryRefreshTime(bookId, 1));
        } else {
            recordExpire(KVKeys::getCategoryRefreshTime(bookId, type));
        }
    }
    co_return lists;
}

// The strings are taken by value because `submit` gets them by reference and may return long
// before the answer comes.
QCoro::Task<bool> submitTask(Database *db, AskedBy asker, std::optional<qint64> bookId,
    qint64 parentId, qint64 id, QString name, QString icon, int type)
{
    const ApiResult<Category> answer
        = co_await CategoryAPI::submit(asker.userId(), bookId, parentId, id, name, icon, type);
    if (!answer.isSuccess() || !asker.mayStore("category submit"))
        co_return false;
    if (!answer.data || !answer.data->id) {
        // A success without the saved category: nothing can be stored, so it failed.
        qWarning() << "=====ManagePresenter: submit answered without a category";
        toast(S::current().network_error_common());
        co_return false;
    }
    try {
        CategoryDao(db).insertOrReplace(*answer.data);
    } catch (const DbError &e) {
        localWriteFailed("submit", e);
        co_return false;
    }
    // The type comes from the saved category, not from the request, so listeners hear of the list
    // that holds it according to the server.
    CategoryEvents::sendUpdated(answer.data->type);
    co_return true;
}

QCoro::Task<SubmitMultipleResult> submitMultipleTask(Database *db, AskedBy asker,
    std::optional<qint64> bookId, qint64 parentId, QList<CategoryIcon> icons, int type)
{
    const ApiResult<QList<Category>> answer
        = co_await CategoryAPI::submitMultiple(asker.userId(), bookId, parentId, icons, type);
    if (!answer.isSuccess() || !asker.mayStore("category submit of several"))
        co_return SubmitMultipleResult {};
    try {
        // An answer without a list stores nothing but still counts as a success, and the event is
        // sent all the same.
        CategoryDao(db).saveAll(answer.data.value_or(QList<Category> {}));
    } catch (const DbError &e) {
        localWriteFailed("submitMultiple", e);
        co_return SubmitMultipleResult {};
    }
    CategoryEvents::sendReordered(type);
    SubmitMultipleResult result { .success = true, .repeats = std::nullopt };
    // The repeats are read from the raw JSON of the answer. A missing or null entry leaves the
    // optional empty, so callers see one single form of "none".
    if (answer.json && answer.json->is_object()) {
        const auto repeats = answer.json->find("repeats");
        if (repeats != answer.json->end() && !repeats->is_null())
            result.repeats = *repeats;
    }
    co_return result;
}

QCoro::Task<bool> reOrderTask(Database *db, AskedBy asker, QList<qint64> ids, int type)
{
    const ApiResult<void> answer = co_await CategoryAPI::reorder(asker.userId(), ids);
    if (!answer.isSuccess() || !asker.mayStore("category order"))
        co_return false;
    try {
        CategoryDao dao(db);
        Transaction tx(dao.database());
        // The position in the list becomes the sort value: the ids {12, 7, 9} get 0, 1 and 2.
        // Without the surrounding transaction, a failure halfway would leave old and new positions
        // mixed.
        for (qsizetype position = 0; position < ids.size(); ++position)
            dao.updateFields(ids[position], Json { { "sort", qint64(position) } });
        tx.commit();
    } catch (const DbError &e) {
        localWriteFailed("reOrder", e);
        co_return false;
    }
    CategoryEvents::sendReordered(type);
    co_return true;
}

// The answer of "movesubcate" or "changelevel": the changed category, stored in place of the
// old row.
QCoro::Task<bool> storeChangedTask(Database *db, AskedBy asker,
    QCoro::Task<ApiResult<Category>> request, int type, const char *operation)
{
    // The caller has already made the request and hands over its task, which then lives in this
    // coroutine's frame. `operation` is kept as a bare pointer across the wait, so it must outlive
    // the task, as a string literal does.
    const ApiResult<Category> answer = co_await std::move(request);
    if (!answer.isSuccess() || !asker.mayStore(operation))
        co_return false;
    if (!answer.data || !answer.data->id) {
        qWarning() << "=====ManagePresenter:" << operation << "answered without a category";
        toast(S::current().network_error_common());
        co_return false;
    }
    try {
        CategoryDao(db).update(*answer.data);
    } catch (const DbError &e) {
        localWriteFailed(operation, e);
        co_return false;
    }
    // Sends the `type` the caller passed, whereas `submitTask` sends the type found in the answer.
    CategoryEvents::sendUpdated(type);
    co_return true;
}

QCoro::Task<std::optional<DeleteCategoryCheckResult>> deleteCheckTask(QString userId, qint64 id)
{
    const ApiResult<DeleteCategoryCheckResult> answer
        = co_await CategoryAPI::deleteCheck(userId, id);
    if (!answer.isSuccess())
        co_return std::nullopt;
    // A success without data gives a default result, which callers can tell from the empty
    // optional of a failure.
    co_return answer.data.value_or(DeleteCategoryCheckResult {});
}

QCoro::Task<bool> deleteTask(
    Database *db, AskedBy asker, qint64 id, qint64 newCategoryId, std::optional<qint64> newBookId)
{
    const ApiResult<qint64> answer
        = co_await CategoryAPI::deleteCategory(asker.userId(), id, newCategoryId);
    // A successful answer is not enough: its value must be 1, and a missing value is read as 0, so
    // it counts as not confirmed.
    if (!answer.isSuccess() || answer.data.value_or(0) != 1 || !asker.mayStore("category deletion"))
        co_return false;
    try {
        // The server has already deleted the category at this point. False means that no local row
        // had the id; then no bills are moved and no event is sent.
        if (!ManagePresenter::deleteLocally(db, asker.userId(), id, newCategoryId, newBookId))
            co_return false;
    } catch (const DbError &e) {
        localWriteFailed("delete", e);
        co_return false;
    }
    EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    co_return true;
}

// A built-in category exists only here: the server must never be asked to change it or to
// take it as a parent or a replacement. Such a request is refused with the sign-in hint (the
// built-in categories are a signed-out run's).
bool refusedAsBuiltIn(std::initializer_list<qint64> ids)
{
    // Stops at the first match, so the hint is shown once however many of the ids are built in.
    // The callers only have to return their failure value.
    for (const qint64 id : ids) {
        if (BuiltInCategories::isBuiltIn(id)) {
            toast(S::current().manage_category_hint_for_not_login());
            return true;
        }
    }
    return false;
}

// Wraps a ready value in a task, so that methods which are not coroutines can refuse at once with
// the same return type. It waits for nothing, so the task is already finished when the caller gets
// it.
template<class T> QCoro::Task<T> refused(T value)
{
    co_return value;
}

// A change the page's user asked for, maybe after a confirmation: sent for him only, with his
// sign-in, and not at all (`refusal`) once he is no longer signed in. `start` posts before it
// first waits.
template<class T, class F>
QCoro::Task<T> sendFor(const AskedBy &asker, const char *what, T refusal, F &&start)
{
    if (!asker.maySend(what))
        return refused(std::move(refusal));
    // The lambdas passed as `start` capture the calling method's arguments and locals by
    // reference, so `start` has to run before that method returns. The coroutine it starts must
    // take by value whatever it needs after its first wait.
    return sentFor(RequestUser::of(asker.userId()), std::forward<F>(start));
}

} // namespace

ManagePresenter::ManagePresenter(Database *db, QString userId, UserSession &session)
    : BasePresenter(db, std::move(userId))
    , session_(session)
{ }

AskedBy ManagePresenter::asker() const
{
    return session_.askerFor(userId_);
}

bool ManagePresenter::needRefresh(qint64 bookId, int type)
{
    // Ask with type 0 or 1: a refresh of type -1 renews these two stamps and records none under -1
    // itself.
    return isExpired(KVKeys::getCategoryRefreshTime(bookId, type), kRefreshSpanMs);
}

QCoro::Task<RefreshedCategories> ManagePresenter::refresh(qint64 bookId, int type) const
{
    return refreshTask(db_, asker(), bookId, type);
}

QList<Category> ManagePresenter::loadSubList(qint64 parentId) const
{
    CategoryDao dao(db_);
    const std::optional<Category> parent = dao.findById(parentId);
    // A sub-category as `parentId` gives an empty list too, just like an id that is not stored.
    if (!parent || parent->level != 1 || parent->parentId != -1)
        return {};
    // The parent's own scope, read as the management page reads it.
    const qint64 bookId = parent->bookId.value_or(-1);
    // The default book's scope is read under the user id stored in the row itself, any other
    // book's under the acting user.
    const QString owner = bookId == -1 ? parent->userid : actingUserId();
    // The row found by id only tells which scope to read; the sub-categories are taken from the
    // matching entry of that scope's list.
    for (const Category &first : dao.getListByType(owner, bookId, parent->type)) {
        if (first.id == parentId)
            return first.subList.value_or(QList<Category> {});
    }
    return {};
}

QCoro::Task<bool> ManagePresenter::submit(std::optional<qint64> bookId, qint64 parentId, qint64 id,
    const QString &name, const QString &icon, int type) const
{
    // Both ids are checked, so neither changing a built-in category nor placing one below it
    // reaches the server.
    if (refusedAsBuiltIn({ id, parentId }))
        return refused(false);
    return sendFor(asker(), "category submit", false,
        [&] { return submitTask(db_, asker(), bookId, parentId, id, name, icon, type); });
}

QCoro::Task<SubmitMultipleResult> ManagePresenter::submitMultiple(
    std::optional<qint64> bookId, qint64 parentId, const QList<CategoryIcon> &icons, int type) const
{
    if (refusedAsBuiltIn({ parentId }))
        return refused(SubmitMultipleResult {});
    return sendFor(asker(), "category submit of several", SubmitMultipleResult {},
        [&] { return submitMultipleTask(db_, asker(), bookId, parentId, icons, type); });
}

QCoro::Task<bool> ManagePresenter::reOrder(const QList<Category> &list, int type) const
{
    QList<qint64> ids;
    ids.reserve(list.size());
    for (const Category &category : list) {
        ids.append(category.id.value_or(-1));
        // Checked while the ids are collected and before anything is sent, so one built-in
        // category anywhere in the list refuses the whole order.
        if (refusedAsBuiltIn({ ids.last() }))
            return refused(false);
    }
    // The ids are moved out of this method into the task, so the lambda can be run only once.
    return sendFor(asker(), "category order", false,
        [&] { return reOrderTask(db_, asker(), std::move(ids), type); });
}

QCoro::Task<bool> ManagePresenter::moveSubCategory(qint64 id, qint64 newParentId, int type) const
{
    if (refusedAsBuiltIn({ id, newParentId }))
        return refused(false);
    // The API call stands inside the lambda so that no request is made when `sendFor` refuses.
    return sendFor(asker(), "moveSubCategory", false, [&] {
        return storeChangedTask(db_, asker(),
            CategoryAPI::moveSubCategory(userId_, id, newParentId), type, "moveSubCategory");
    });
}

QCoro::Task<bool> ManagePresenter::changeLevel(qint64 id, qint64 parentId, int type) const
{
    if (refusedAsBuiltIn({ id, parentId }))
        return refused(false);
    return sendFor(asker(), "changeLevel", false, [&] {
        return storeChangedTask(
            db_, asker(), CategoryAPI::changeLevel(userId_, id, parentId), type, "changeLevel");
    });
}

qint64 ManagePresenter::countLocalBills(Database *db, qint64 id)
{
    return BillDao(db).count(Where::equals({ "cateid" }, { id }));
}

QCoro::Task<std::optional<DeleteCategoryCheckResult>> ManagePresenter::deleteCheck(qint64 id) const
{
    if (refusedAsBuiltIn({ id }))
        return refused(std::optional<DeleteCategoryCheckResult> {});
    return sendFor(asker(), "category deletion check", std::optional<DeleteCategoryCheckResult> {},
        [&] { return deleteCheckTask(userId_, id); });
}

QCoro::Task<bool> ManagePresenter::deleteCategory(
    qint64 id, qint64 newCategoryId, std::optional<qint64> newBookId) const
{
    if (refusedAsBuiltIn({ id, newCategoryId }))
        return refused(false);
    return sendFor(asker(), "category deletion", false,
        [&] { return deleteTask(db_, asker(), id, newCategoryId, newBookId); });
}

bool ManagePresenter::deleteLocally(Database *db, const QString &userId, qint64 id,
    qint64 newCategoryId, std::optional<qint64> newBookId)
{
    CategoryDao categories(db);
    Transaction tx(categories.database());
    // Read before the row is deleted, because its book is needed below to tell whether the bills
    // change books.
    const std::optional<Category> category = categories.findById(id);
    if (!categories.deleteById(id))
        return false;
    std::optional<BillBookMove> toBook;
    // A category without a book counts as one of book -1. For a category in book 5, a `newBookId`
    // of 7 sets `toBook`, so only this user's bills move, and they go to book 7. With 5 or none it
    // stays unset, and every bill of the category takes the new category and keeps its book.
    if (newBookId && category && *newBookId != category->bookId.value_or(-1))
        toBook = BillBookMove { .bookId = *newBookId, .userId = userId };
    // Done before the commit, so the deleted row and its moved bills take effect together; when
    // this throws, the deletion is not committed either.
    moveBills(db, id, newCategoryId, toBook);
    tx.commit();
    return true;
}

int ManagePresenter::moveBills(
    Database *db, qint64 fromId, qint64 toId, const std::optional<BillBookMove> &toBook)
{
    BillDao bills(db);
    if (!toBook)
        return bills.updateFieldsBy(
            Where::equals({ "cateid" }, { fromId }), Json { { "cateid", toId } });
    // Category and book are set in the same UPDATE, so no bill is left with the new category but
    // the old book.
    return bills.updateFieldsBy(Where::equals({ "cateid", "userid" }, { fromId, toBook->userId }),
        Json { { "cateid", toId }, { "bookid", toBook->bookId } });
}
