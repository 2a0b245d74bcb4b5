/*
 * Runs category reads and writes as the acting user, each through a CategoryDao made for the call,
 * and can fill a signed-out default book before reading it.
 */
#include "base/category/base_presenter.h"

#include "base/category/built_in_category_names.h"
#include "base/database/category_dao.h"

const char *const BasePresenter::kGuestUserId = CategoryDao::kGuestUserId;

BasePresenter::BasePresenter(Database *db, QString userId)
    : db_(db)
    , userId_(std::move(userId))
{ }

QString BasePresenter::actingUserId(const QString &userId)
{
    return CategoryDao::defaultBookUserId(userId);
}

QList<Category> BasePresenter::loadList(qint64 bookId, int type) const
{
    return CategoryDao(db_).getListByType(actingUserId(), bookId, type);
}

int BasePresenter::saveList(const QList<Category> &list, int type, bool replace) const
{
    return CategoryDao(db_).saveNewList(actingUserId(), list, type, replace);
}

QList<Category> BasePresenter::loadOrAddBuiltIns(qint64 bookId, int type) const
{
    // Tests the raw `userId_`, since actingUserId() gives the guest's id when it is empty. The
    // language is noted only when rows were really added.
    if (userId_.isEmpty() && bookId == -1
        && CategoryDao(db_).addBuiltInsIfEmpty(actingUserId(), type))
        BuiltInCategoryNames::noteStored();
    return loadList(bookId, type);
}
