#include "base/user_info/account_deletion.h"

#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"
#include "base/kv/kv.h"
#include "base/network/api/account_api.h"
#include "base/utils/functions.h"

#include <QDebug>

namespace AccountDeletion {

bool byPassword(const User &user)
{
    const int platform = user.platform.value_or(0);
    return platform == 2 || platform == 6;
}

bool passwordAccepted(const QString &text)
{
    return text.trimmed().size() >= 4;
}

AuthRoad authRoad(const User &user)
{
    switch (user.platform.value_or(0)) {
    case 7:
        return AuthRoad::WeChat;
    case 10:
        return AuthRoad::AppleOnlyOnIos;
    case 3:
    case 5:
        return AuthRoad::NoKitHere;
    default:
        return AuthRoad::Nothing;
    }
}

QCoro::Task<bool> deleteByPassword(
    UserSession &session, QString userId, QString password, Database *db)
{
    const AskedBy asker = session.askerFor(userId);
    const ApiResult<void> answer
        = co_await AccountAPI::deleteAccount(userId, md5_encode(password.trimmed()));
    // Another user signed in meanwhile: his session and data are not touched.
    if (!answer.isSuccess() || !asker.mayStore("account deletion"))
        co_return false;
    afterDeleteAccount(session, userId, db);
    co_return true;
}

QCoro::Task<bool> deleteByAuth(UserSession &session, int platform, QString platformUserId,
    QString accessToken, bool webAuth, Database *db)
{
    // The request names no user: the one signed in when it was sent is the one deleted.
    const AskedBy asker = session.asker();
    const QString userId = asker.userId();
    const ApiResult<void> answer
        = co_await AccountAPI::deleteThirdAccount(platform, platformUserId, accessToken, webAuth);
    if (!answer.isSuccess() || !asker.mayStore("account deletion"))
        co_return false;
    afterDeleteAccount(session, userId, db);
    co_return true;
}

void eraseLocalData(const QString &userId, Database *db)
{
    if (userId.isEmpty())
        return;
    Database &database = db ? *db : DBProvider::instance().database();
    Transaction tx(database);
    // Members of the user's books first, while the books still say whose they are; of the
    // initial book (-1), which every user has, his own row only.
    database.execute("DELETE FROM book_member WHERE bookid IN"
                     " (SELECT bookid FROM user_book2 WHERE userid=?) AND (bookid!=-1 OR id=?)",
        { userId, userId });
    // His rows of the books are those he holds (a book shared with him included), not those of
    // the books he owns: another user's row of such a book is that user's.
    database.execute("DELETE FROM user_book2 WHERE " + BookDao::heldBy(), { userId });
    // Table and column names come from the schema, the id only as a bound value.
    for (const TableDef &table : Schema::tables()) {
        if (table.name != "user_book2" && table.hasColumn("userid")
            && database.hasTable(table.name))
            database.execute("DELETE FROM " + table.name + " WHERE userid=?", { userId });
    }
    tx.commit();

    const QString prefix = KV::userKey(QString(), userId);
    for (const QString &key : KV::keys()) {
        if (key.startsWith(prefix))
            KV::remove(key);
    }
}

void afterDeleteAccount(UserSession &session, const QString &userId, Database *db)
{
    try {
        eraseLocalData(userId, db);
    } catch (const std::exception &e) {
        // The account is gone on the server; the sign-out must still happen.
        qWarning() << "AccountDeletion: the local data was not erased:" << e.what();
    }
    KV::saveSysString(QStringLiteral("login_account"), std::nullopt);
    session.signOut();
}

} // namespace AccountDeletion
