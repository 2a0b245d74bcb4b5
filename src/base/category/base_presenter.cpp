#include "base/category/base_presenter.h"

#include "base/account/account_manager.h"
#include "base/database/category_dao.h"

BasePresenter::BasePresenter(Database *db, QString userId)
    : db_(db)
    , userId_(std::move(userId))
{ }

QString BasePresenter::signedInUserId()
{
    const AccountManager &account = AccountManager::accountManager();
    return account.isLogin() ? account.getLoginUserId() : QString();
}

QString BasePresenter::actingUserId(const QString &userId)
{
    return userId.isEmpty() ? QString::fromLatin1(kGuestUserId) : userId;
}

QList<Category> BasePresenter::loadList(qint64 bookId, int type) const
{
    return CategoryDao(db_).getListByType(actingUserId(), bookId, type);
}

void BasePresenter::saveList(const QList<Category> &list, int type, bool replace) const
{
    CategoryDao(db_).saveNewList(actingUserId(), list, type, replace);
}
