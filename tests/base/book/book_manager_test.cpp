/*
 * Checks which book is current as users sign in and out and as books are switched, deleted, hidden
 * or renamed, together with the stored choice, the events and the toasts. Signing in or out goes
 * through the account manager, which makes the book manager choose again: it takes the user's
 * stored choice if he holds that book, otherwise his default book, id -1. The manager therefore
 * needs its database and its link to the account manager before anyone signs in. Events are
 * gathered in one list with their payloads, so the tests can compare their order too.
 */
#include "base/book/book_manager.h"
#include "base/book/user_session.h"

#include "base/account/account_manager.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "support/account_records_fixture.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// The name is read back through the session in the last test.
User signedInUser(const QString &id)
{
    User user;
    user.id = id;
    user.name = QStringLiteral("Lin");
    user.time = 1600000000;
    user.platform = 2;
    return user;
}

// An empty member stands for a book held by its owner; a shared book names the user who holds the
// row. The name follows the id, so makeBook(2, "owner", "u1") gives "b2", owned by "owner" and
// held by u1.
Book makeBook(qint64 id, const QString &owner, const QString &member = QString(), int visible = 1)
{
    Book book(id, owner, QStringLiteral("b%1").arg(id));
    book.memberId = member;
    book.visible = visible;
    return book;
}

// Signs users in and out through the user manager, with the current-book manager installed
// over the test's database, and records the book events in order with their payloads.
class BookManagerTest : public DaoOtherTest
{
protected:
    // The base class opens the database first, since dbp() is needed below. English is loaded
    // because the tests compare toast texts word for word.
    void SetUp() override
    {
        DaoOtherTest::SetUp();
        S::load(QLocale(QLocale::English));
        manager().setDatabase(dbp());
        BookManager::install(AccountManager::accountManager());
        for (const QString &name : { QString(kEventBookSwitch), QString(kEventBookDelete),
                 QString(kEventBookRefreshLocal) }) {
            // An event without payload is noted by its name alone, such as book.switch; the ids of
            // a list payload follow it, such as book.delete=1.
            auto listener = EventBus::makeListener([this, name](const QVariant &payload) {
                QString text = name;
                if (payload.isValid()) {
                    QStringList items;
                    for (const QVariant &item : payload.toList())
                        items << QString::number(item.toLongLong());
                    text += QLatin1Char('=') + items.join(QLatin1Char(','));
                }
                events_ << text;
            });
            EventBus::eventBus().addListener(name, listener);
            // The same listener object is needed again to remove it in TearDown.
            listeners_.emplace_back(name, listener);
        }
        // Seen from u1, book 1 is his own, book 2 is shared with him and book 3 belongs to someone
        // else.
        dao().saveAll(
            QList<Book> { makeBook(1, "u1"), makeBook(2, "owner", "u1"), makeBook(3, "u2") });
    }
    // The bus and the managers outlive the test. The listeners capture the fixture and the sync
    // remover captures a test's local variables, so both must be taken out before these are gone.
    void TearDown() override
    {
        for (const auto &[name, listener] : listeners_)
            EventBus::eventBus().removeListener(name, listener);
        AccountManager::accountManager().setCurrentBookReloader({});
        manager().setSyncBookRemover({});
        manager().setDatabase(nullptr);
    }

    // The user and token are set first, then the steps after a login run. When this returns, the
    // manager has already chosen the user's book.
    void signIn(const QString &userId)
    {
        account().onPreLogin(signedInUser(userId), QStringLiteral("token-") + userId);
        account().afterLogin();
    }

    static AccountManager &account() { return AccountManager::accountManager(); }
    static BookManager &manager() { return BookManager::bookManager(); }
    BookDao dao() { return BookDao(dbp()); }
    // The fallback -99 is never stored by a test, so a missing choice can't be mistaken for a
    // stored -1.
    static qint64 storedChoice()
    {
        return KV::getUserInt(QLatin1String(BookManager::kKeyCurrentBookId), -99);
    }

    TempSettings settings_;
    RecordingToasts toasts_;
    QStringList events_;
    std::vector<std::pair<QString, EventBus::Listener>> listeners_;
};

} // namespace

TEST_F(BookManagerTest, SignedOutAndWithoutAChoiceTheDefaultBookIsCurrent)
{
    manager().init();
    EXPECT_EQ(manager().getCurrentBookId(), -1);
    // The default book exists without a user as well and then has an empty user id; after the
    // sign-in below it carries u1.
    EXPECT_EQ(manager().currentBook().userid, QStringLiteral(""));
    EXPECT_EQ(manager().currentBook().name, QStringLiteral("初始账本"));
    EXPECT_FALSE(manager().switchBook(makeBook(1, "u1"))) << "signed out";
    EXPECT_EQ(manager().getCurrentBookId(), -1);

    signIn(QStringLiteral("u1"));
    EXPECT_EQ(manager().getCurrentBookId(), -1);
    EXPECT_EQ(manager().currentBook().userid, QStringLiteral("u1"));
    EXPECT_TRUE(events_.isEmpty()) << "choosing at sign-in is no switch";
}

TEST_F(BookManagerTest, SwitchIsStoredPerUserAndRestoredAtSignIn)
{
    signIn(QStringLiteral("u1"));
    EXPECT_TRUE(manager().switchBook(*dao().findById(2)));
    EXPECT_EQ(manager().getCurrentBookId(), 2);
    EXPECT_EQ(storedChoice(), 2);
    EXPECT_EQ(events_, QStringList { "book.switch" });
    EXPECT_EQ(toasts_.messages(), QStringList { "Book switched" });

    // The same book again: nothing stored, nothing sent, no toast.
    KV::saveUserInt(QLatin1String(BookManager::kKeyCurrentBookId), 77);
    EXPECT_FALSE(manager().switchBook(makeBook(2, "owner", "u1")));
    EXPECT_EQ(storedChoice(), 77);
    EXPECT_EQ(events_.size(), 1);
    // The real choice is put back, because the later sign-in of u1 has to find book 2.
    KV::saveUserInt(QLatin1String(BookManager::kKeyCurrentBookId), 2);

    // Signing out leaves the stored choice alone and only changes the current book, so u1 gets
    // book 2 back after u2 has used the device.
    account().onLogout();
    EXPECT_EQ(manager().getCurrentBookId(), -1);
    EXPECT_EQ(manager().currentBook().userid, QStringLiteral(""));

    signIn(QStringLiteral("u2"));
    EXPECT_EQ(manager().getCurrentBookId(), -1) << "u2 has no choice of his own";
    EXPECT_TRUE(manager().switchBook(makeBook(3, "u2"), false));
    account().onLogout();

    signIn(QStringLiteral("u1"));
    EXPECT_EQ(manager().getCurrentBookId(), 2);
    EXPECT_EQ(manager().currentBook().name, QStringLiteral("b2"));
    EXPECT_EQ(toasts_.messages().size(), 1) << "a switch without toast shows none";
}

TEST_F(BookManagerTest, AStoredBookTheUserMayNotUseGivesTheDefaultBook)
{
    signIn(QStringLiteral("u1"));
    struct Case
    {
        const char *name;
        qint64 stored;
    };
    // Book 3 is u2's; book 9 does not exist.
    for (const Case c : { Case { "another user's book", 3 }, Case { "a missing book", 9 } }) {
        SCOPED_TRACE(c.name);
        KV::saveUserInt(QLatin1String(BookManager::kKeyCurrentBookId), c.stored);
        manager().init();
        EXPECT_EQ(manager().getCurrentBookId(), -1);
    }
    // A member removed from a shared book: another member's row of it is not his.
    KV::saveUserInt(QLatin1String(BookManager::kKeyCurrentBookId), 2);
    manager().init();
    EXPECT_EQ(manager().getCurrentBookId(), 2);
    // The row of u9 keeps book 2 in the table after u1's row is gone. A lookup by id alone would
    // still find the book, so the choice must be checked against the user's own row.
    dao().insertOrReplace(makeBook(2, "owner", "u9"));
    dao().deleteHeldRow(2, QStringLiteral("u1"));
    manager().init();
    EXPECT_EQ(manager().getCurrentBookId(), -1);
}

TEST_F(BookManagerTest, DeletingTheCurrentBookSwitchesToTheDefaultFirst)
{
    signIn(QStringLiteral("u1"));
    QList<qint64> dropped;
    // The remover writes into the same list as the events, which lets the test fix its place
    // between the switch and the deletion event.
    manager().setSyncBookRemover([&](const QString &user, qint64 id) {
        EXPECT_EQ(user, QStringLiteral("u1"));
        dropped << id;
        events_ << QStringLiteral("sync dropped");
    });
    manager().switchBook(*dao().findById(1));
    events_.clear();
    toasts_.clear();

    // The caller removes the row itself; deleteBook then moves off the book, drops it from the
    // sync and announces it.
    dao().deleteById(1);
    EXPECT_TRUE(manager().deleteBook(1));
    // The switch comes first, so listeners told of the deletion already find the default book
    // current.
    EXPECT_EQ(events_,
        (QStringList { "book.switch", "sync dropped", "book.delete=1", "book_refresh_local" }));
    EXPECT_EQ(manager().getCurrentBookId(), -1);
    // The fallback is stored as well, so the next sign-in doesn't look for the deleted book.
    EXPECT_EQ(storedChoice(), -1);
    EXPECT_TRUE(toasts_.messages().isEmpty());
    EXPECT_EQ(dropped, QList<qint64> { 1 });

    // Another book: the current one stays.
    manager().switchBook(*dao().findById(2), false);
    events_.clear();
    // Book 5 was never stored. The manager doesn't ask for its row and still drops it from the
    // sync and announces it, only without a switch.
    EXPECT_TRUE(manager().deleteBook(5));
    EXPECT_EQ(events_, (QStringList { "sync dropped", "book.delete=5", "book_refresh_local" }));
    EXPECT_EQ(manager().getCurrentBookId(), 2);

    account().onLogout();
    events_.clear();
    EXPECT_FALSE(manager().deleteBook(2));
    EXPECT_TRUE(events_.isEmpty());
}

// Leaving a book (deleted, hidden, or a stored choice no longer usable) gives the user's own
// stored default book, with the name and settings he gave it, as a start with it chosen does;
// another user's stored default book is never taken for his.
TEST_F(BookManagerTest, LeavingABookGivesTheUsersStoredDefaultBook)
{
    // Default books of different users share the id -1. While u1 has none stored, he must get the
    // built-in one with its standard name, not this row of u2.
    Book theirs = makeBook(-1, "u2");
    theirs.name = QStringLiteral("Theirs");
    dao().insertOrReplace(theirs);
    signIn(QStringLiteral("u1"));
    manager().switchBook(*dao().findById(1), false);
    dao().deleteById(1);
    manager().deleteBook(1);
    EXPECT_EQ(manager().getCurrentBookId(), -1);
    EXPECT_EQ(manager().currentBook().userid, QStringLiteral("u1"));
    EXPECT_EQ(manager().currentBook().name, QStringLiteral("初始账本"));

    Book home = makeBook(-1, "u1");
    home.name = QStringLiteral("Home");
    home.config = BookConfig();
    home.config->setRangeValue(QStringLiteral("m15"));
    dao().insertOrReplace(home);
    // Two ways to the stored default book: for 2 the current book is hidden, for 3 the stored
    // choice is a book that u1 doesn't hold. Both must give the name and the range saved in his
    // row.
    for (const qint64 left : { 2, 3 }) {
        SCOPED_TRACE(left);
        if (left == 2) {
            manager().switchBook(*dao().findById(2), false);
            Book hidden = *dao().findById(2);
            hidden.visible = 0;
            dao().insertOrReplace(hidden);
            manager().hideBook(2);
        } else {
            // Another user's book as the stored choice, read at sign-in.
            KV::saveUserInt(QLatin1String(BookManager::kKeyCurrentBookId), 3);
            manager().init();
        }
        EXPECT_EQ(manager().getCurrentBookId(), -1);
        EXPECT_EQ(manager().currentBook().name, QStringLiteral("Home"));
        ASSERT_TRUE(manager().currentBook().config);
        EXPECT_EQ(manager().currentBook().config->range, QStringLiteral("m15"));
    }
}

TEST_F(BookManagerTest, HidingTheCurrentBookLeavesIt)
{
    signIn(QStringLiteral("u1"));
    manager().switchBook(*dao().findById(2), false);
    events_.clear();

    // The hidden book stays in the database and stays the stored choice until the switch.
    Book hidden = *dao().findById(2);
    // The row is changed before the call, as hideBook only deals with the current book and does
    // not hide the row for the caller.
    hidden.visible = 0;
    dao().insertOrReplace(hidden);
    EXPECT_TRUE(manager().hideBook(2));
    EXPECT_EQ(manager().getCurrentBookId(), -1);
    EXPECT_EQ(events_, QStringList { "book.switch" });

    // Hiding another book changes nothing.
    manager().switchBook(*dao().findById(1), false);
    events_.clear();
    // Hiding a book that isn't current counts as success though nothing changes; false is the
    // answer when nobody is signed in, as at the end.
    EXPECT_TRUE(manager().hideBook(3));
    EXPECT_EQ(manager().getCurrentBookId(), 1);
    EXPECT_TRUE(events_.isEmpty());

    account().onLogout();
    EXPECT_FALSE(manager().hideBook(1));
}

TEST_F(BookManagerTest, UpdateCurrentBookTakesOnlyAFresherCopy)
{
    signIn(QStringLiteral("u1"));
    manager().switchBook(*dao().findById(2), false);
    Book renamed = *dao().findById(2);
    renamed.name = QStringLiteral("Renamed");
    // The copy is taken because its id is that of the current book; book 1 below has another id
    // and is turned down.
    EXPECT_TRUE(manager().updateCurrentBook(renamed));
    EXPECT_EQ(manager().currentBook().name, QStringLiteral("Renamed"));
    EXPECT_FALSE(manager().updateCurrentBook(makeBook(1, "u1")));
    EXPECT_EQ(manager().getCurrentBookId(), 2);

    account().onLogout();
    // This copy has the same id as the current book, so only the missing sign-in can be the reason
    // for the refusal.
    Book defaultBook = manager().currentBook();
    defaultBook.name = QStringLiteral("x");
    EXPECT_FALSE(manager().updateCurrentBook(defaultBook)) << "signed out";
}

TEST_F(BookManagerTest, ADatabaseThatFailsGivesTheDefaultBook)
{
    signIn(QStringLiteral("u1"));
    manager().switchBook(*dao().findById(1), false);
    // The stored choice is still 1, but now its lookup fails instead of finding no row. The
    // manager must go to the default book and not keep book 1 from before.
    db().exec("DROP TABLE user_book2");
    manager().init();
    EXPECT_EQ(manager().getCurrentBookId(), -1);
}

// The application's session reads the managers when asked, so a page built over it follows a
// sign-in, a switch and a sign-out made while it is open.
TEST_F(BookManagerTest, TheAppSessionFollowsTheManagersWhenAsked)
{
    // The reference is taken once, before the sign-in, and used to the end, so a session that
    // copied its values would fail the later checks.
    UserSession &session = UserSession::app();
    manager().init();
    EXPECT_FALSE(session.signedIn());
    EXPECT_EQ(session.userId(), QString());
    EXPECT_EQ(session.currentBookId(), -1);
    // When signed out, checkLogin gives false and also shows the toast; after the sign-in it gives
    // true.
    EXPECT_FALSE(session.checkLogin());
    EXPECT_EQ(toasts_.messages(), QStringList { "Please log in first" });

    signIn(QStringLiteral("u1"));
    EXPECT_TRUE(session.signedIn());
    EXPECT_TRUE(session.checkLogin());
    EXPECT_EQ(session.userId(), QStringLiteral("u1"));
    ASSERT_TRUE(session.user().has_value());
    EXPECT_EQ(session.user()->name, QStringLiteral("Lin"));
    ASSERT_TRUE(manager().switchBook(*dao().findById(2), false));
    EXPECT_EQ(session.currentBookId(), 2);
    EXPECT_EQ(session.currentBook().name, QStringLiteral("b2"));

    // Signing out through the session reaches the account manager too, and the current book falls
    // back to the default.
    session.signOut();
    EXPECT_FALSE(account().isLogin());
    EXPECT_EQ(session.userId(), QString());
    EXPECT_EQ(session.currentBookId(), -1);
}
