/*
 * Takes an account and password through to stored user data as a chain of coroutines. The run asks
 * the service, puts user and token into memory, loads the first data, and only then calls
 * afterLogin and stores what the sign-in answer itself carried. A refused login, a missing user or
 * token, or failed first data ends the run before afterLogin; an exception while storing the
 * answer is only logged. Books are written twice through storeBooks: the fetched shown ones first,
 * then the answer's full list in place of them.
 */
#include "base/login/password_sign_in.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/category/base_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/home/refresh_client_configs.h"
#include "base/network/api/account_api.h"
#include "base/network/api/book_api.h"
#include "base/network/api/category_api.h"
#include "base/network/parser/login_data.h"
#include "base/settings/kv.h"

#include <QDebug>

#include <exception>

namespace {

constexpr auto kLoginAccountKey = "login_account";
constexpr auto kLoginPlatformKey = "login_platform";
constexpr qint64 kPlatformPhone = 2;
constexpr qint64 kPlatformEmail = 6;

Database &databaseOf(Database *db)
{
    return db ? *db : DBProvider::instance().database();
}

// The categories of the current book, stored for both types; false when the request failed.
QCoro::Task<bool> loadCategories(Database *db, QString userId)
{
    // The user id is taken by value because a reference could dangle once the coroutine suspends
    // at the request below.
    const qint64 bookId = BookManager::bookManager().getCurrentBookId();
    const ApiResult<QList<Category>> answer = co_await CategoryAPI::list(userId, bookId, -1);
    if (!answer.isSuccess())
        co_return false;
    QList<Category> expense;
    QList<Category> income;
    // One answer holds both types, so it is split here: 0 goes to expense, 1 to income, and a
    // category of another type is dropped.
    for (const Category &category : answer.data.value_or(QList<Category>())) {
        if (category.type == 0)
            expense.append(category);
        else if (category.type == 1)
            income.append(category);
    }
    const BasePresenter categories(db, userId);
    // An empty list is not saved, so a type the answer lacks causes no write.
    if (!expense.isEmpty())
        categories.saveList(expense, 0, true);
    if (!income.isEmpty())
        categories.saveList(income, 1, true);
    co_return true;
}

// The user's first data (step 3); false when the sign-in cannot go on.
QCoro::Task<bool> loadInitData(Database *db, QString userId)
{
    // An exception from a request or from storing counts as failed first data and ends the
    // sign-in.
    try {
        if (!co_await loadCategories(db, userId))
            co_return false;
        co_await refreshClientConfigs(false);
        const ApiResult<QList<Book>> books = co_await BookAPI::list(userId, 1);
        // A failed book request is tolerated and still gives true. A successful answer without
        // books does reach storeBooks and clears the shown ones.
        if (books.isSuccess())
            PasswordSignIn::storeBooks(db, userId, books.data.value_or(QList<Book>()), true);
        co_return true;
    } catch (const std::exception &error) {
        qWarning() << "=====sign-in: the first data could not be loaded:" << error.what();
        co_return false;
    }
}

// Step 5: what the sign-in answer carries besides the user and his token.
void storeAnswer(Database *db, const QString &userId, const QString &account, const Json &data)
{
    KV::saveSysString(QLatin1String(kLoginAccountKey), account);
    KV::saveSysInt(QLatin1String(kLoginPlatformKey),
        account.contains(QLatin1Char('@')) ? kPlatformEmail : kPlatformPhone);
    if (const auto configs = data.find("userconfigs"); configs != data.end())
        UserApiConfigs::saveConfigs(*configs);
    const auto books = data.find("books");
    if (books == data.end() || !books->is_array())
        return;
    QList<Book> list;
    for (const Json &item : *books) {
        if (std::optional<Book> book = Book::fromJson(item))
            list.append(*book);
    }
    // An empty list would make storeBooks delete all the user's books and write none, so it is
    // skipped.
    if (!list.isEmpty())
        PasswordSignIn::storeBooks(db, userId, list, false);
}

} // namespace

void PasswordSignIn::storeBooks(
    Database *db, const QString &userId, const QList<Book> &books, bool shownOnly)
{
    Database &database = databaseOf(db);
    BookDao bookDao(&database);
    BookMemberDao memberDao(&database);
    Transaction tx(database);
    // The parentheses keep the OR together when the visible condition joins it. The arguments must
    // follow the placeholders: the user id twice, then 1.
    std::vector<std::string> conditions { "(userid=? OR memberid=?)" };
    SqlArgs args { userId, userId };
    if (shownOnly) {
        conditions.emplace_back("visible=?");
        args.emplace_back(1);
    }
    bookDao.deleteAll(Where::sql(conditions, args));
    bookDao.saveAll(books);
    for (const Book &book : books) {
        // A book without a member list is passed over; one with an empty list still reaches
        // saveAll.
        if (book.members)
            memberDao.saveAll(*book.members, book.bookId);
    }
    // The commit comes after the last member list, so the deletion and the new rows take effect
    // together.
    tx.commit();
}

QCoro::Task<PasswordSignIn::Outcome> PasswordSignIn::run(
    QString account, QString password, Database *db)
{
    account = account.trimmed();
    password = password.trimmed();
    const ApiResult<LoginData> answer = co_await AccountAPI::login(account, password);
    if (!answer.isSuccess() || !answer.data)
        co_return Outcome { false,
            answer.em.isEmpty() ? QStringLiteral("no answer from the service") : answer.em };
    AccountManager &accounts = AccountManager::accountManager();
    if (!accounts.onPreLogin(answer.data->user,
            answer.data->token.isNull() ? std::nullopt
                                        : std::optional<QString>(answer.data->token)))
        co_return Outcome { false, QStringLiteral("the answer held no user or no token") };
    // The id can be read only after onPreLogin has accepted the user.
    const QString userId = accounts.getLoginUserId();
    if (!co_await loadInitData(db, userId))
        co_return Outcome { false, QStringLiteral("the user's first data could not be loaded") };
    accounts.afterLogin();
    try {
        storeAnswer(db, userId, account, answer.json.value_or(Json::object()));
    } catch (const std::exception &error) {
        // Signed in already; what is missing comes with the next refresh of each list.
        qWarning() << "=====sign-in: the answer's switches or books not stored:" << error.what();
    }
    co_return Outcome { true, QString() };
}
