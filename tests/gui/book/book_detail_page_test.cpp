// A book's settings page and the pages that clear, merge and delete a book, in a window over the
// fake service: the rows a member and the owner get, removing and quitting, the typed codes, the
// refused date choices, the pages closing after a deletion, the registered names, and
// screenshots of the owner's page with members and of the clearing page.

#include "base/book/book_manager.h"
#include "base/book/book_page_args.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_names.h"
#include "base/links/page_registry.h"
#include "gui/book/book_detail_page.h"
#include "gui/book/book_member_item_widget.h"
#include "gui/book/clear_book_page.h"
#include "gui/book/delete_book_page.h"
#include "gui/book/migrate_book_page.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"
#include "gui/shell/page_catalog.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace book_detail_page_test {
namespace {

using Json = FakeService::Json;

// The id is the owner's for books 7 and 8. In the test of book 9, which belongs to "o2", the same
// id stands for a plain member, so a role follows from the book's owner and not from this name.
const QString kOwner = QStringLiteral("u1");

User userWithId(const QString &id)
{
    User user;
    user.id = id;
    return user;
}

// Two records of the user run side by side here: `session`, which the tests hand to the pages, and
// the sign-in of `api`, which the requests go out under. `openDetail` sets both to the same user.
// A test that builds a page itself sets `session` and relies on the sign-in made in `SetUp`,
// unless it signs in again. The books lie in a database file made anew for the test, and
// `BookManager` is pointed at that file for as long as the test runs.
class BookDetailPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("books.db")), QString());
        // `BookManager` is shared by the whole run and gets a plain pointer, while `db` keeps the
        // ownership. The database and the sign-in are both in place before `init` is called.
        BookManager::bookManager().setDatabase(db.get());
        api.signIn(kOwner, QStringLiteral("token-1"));
        BookManager::bookManager().init();
        Book trip(7, kOwner, QStringLiteral("Trip"));
        trip.typeName = QStringLiteral("Travel");
        // Given as local time, since the settings page is expected to show this moment as
        // "2024-03-01 09:30".
        trip.createtimeInSec = localSeconds(2024, 3, 1, 9, 30);
        BookDao(db.get()).insertOrReplace(trip);
        BookDao(db.get()).insertOrReplace(Book(8, kOwner, QStringLiteral("Home")));
        // "m1" is listed twice on purpose: removing him must take one entry and leave the other.
        // The answer is the same for whichever book is asked about, so the pages of books 9 and -1
        // show these four members too.
        api.service.onData(QStringLiteral("book/members"),
            Json { { "list",
                Json::array({ member("u1", "Alice"), member("m1", "Bob"), member("m1", "Bob again"),
                    member("m2", "Carol") }) } });
        // An empty object is a plain success for the requests that change something. Tests that
        // need a refusal put their own handler in place of an answer.
        for (const char *path :
            { "book/quit", "book/delete", "book/visible", "data/clearbook", "data/mergebook" })
            api.service.onData(QString::fromLatin1(path), Json::object());
    }
    void TearDown() override
    {
        // Requests still under way are waited for first, while the window, the sign-in and the
        // database are still there for their answers.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
        api.signOut();
        BookManager::bookManager().init();
        // The manager outlives the fixture and `db` is destroyed with it, so the pointer has to be
        // taken back here, after the last `init`.
        BookManager::bookManager().setDatabase(nullptr);
    }

    // One entry of the "book/members" answer. The book id is fixed at 7, also where the page shows
    // another book.
    static Json member(const char *id, const char *name)
    {
        return { { "bookid", 7 }, { "id", id }, { "name", name }, { "avatar", "" } };
    }

    // Opens the settings page as `userId` and waits for the four members of the fixture's answer,
    // so a test that changes this answer has to push the page itself. Without `book` the page gets
    // a new copy of the stored book 7. A test that wants to see the record change passes its own
    // pointer. The page returned lives until its route is closed, which is why tests that close it
    // hold a `QPointer`.
    BookDetailPage *openDetail(const QString &userId, std::shared_ptr<Book> book = nullptr)
    {
        // The page's session and the signed-in user of the run agree: the answers of its
        // requests are stored only for the user who is signed in.
        session.setUser(userWithId(userId));
        api.signIn(userId, QStringLiteral("token-") + userId);
        auto *page = new BookDetailPage(
            book ? book : std::make_shared<Book>(*BookDao(db.get()).findById(7)), session,
            db.get());
        nav->push(page);
        spinUntil([page] { return page->members().size() == 4; });
        return page;
    }
    // One text per member row, in the order shown, so a whole list can be compared at once. A row
    // without a button gives "-" and keeps its place: the owner's view reads "-", "Remove",
    // "Remove", "Remove".
    static QStringList buttons(BookDetailPage *page)
    {
        QStringList texts;
        for (QWidget *row : page->memberRows()) {
            auto *item = qobject_cast<BookMemberItemWidget *>(row);
            texts << (item && item->button() ? item->button()->text() : QString("-"));
        }
        return texts;
    }
    // Types the confirmation code of the dialog on top (the wrong one first when asked).
    void typeCode(bool wrongFirst = false)
    {
        // `ASSERT_TRUE` works only in a function that returns void, and a failure leaves this
        // helper, not the test that called it.
        ASSERT_TRUE(spinUntil([this] { return top<ConfirmCodeDialog>() != nullptr; }));
        auto *dialog = top<ConfirmCodeDialog>();
        if (wrongFirst) {
            // After a wrong code the same dialog must still be on top, ready for another try. The
            // message is looked up as the first toast, so a caller passing true has to clear
            // earlier toasts beforehand.
            dialog->field()->setPlainText(QStringLiteral("0000"));
            dialog->confirmButton()->click();
            EXPECT_EQ(top<ConfirmCodeDialog>(), dialog);
            EXPECT_EQ(api.toasts.messages().value(0), "Incorrect confirmation code!");
        }
        // The code is read from the dialog itself, so the tests need not know how it is made.
        dialog->field()->setPlainText(dialog->code());
        dialog->confirmButton()->click();
    }

    // Members are destroyed in reverse order: `dir`, declared first, goes last, so the database is
    // closed before the folder with its file is removed.
    QTemporaryDir dir;
    FakeApi api;
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

TEST_F(BookDetailPageTest, RowsAndMemberButtonsFollowTheRole)
{
    struct Case
    {
        QString user;
        bool hideRow;
        QStringList buttons; // Alice (owner), Bob, Bob again, Carol
        QStringList toasts; // of Edit, Migrate, Clear, Delete and Invite
    };
    // Both of Bob's entries carry the id "m1", so signed in as "m1" he gets "Quit" on both, and
    // nothing on the rows of Alice and Carol. The owner can remove the others but has no button on
    // his own row. His list of toasts is empty, which skips the taps below: for him such rows open
    // pages instead of refusing.
    const Case cases[] = {
        { kOwner, true, { "-", "Remove", "Remove", "Remove" }, {} },
        { "m1", false, { "-", "Quit", "Quit", "-" },
            { "Cannot modify other people's account books for now",
                "Only the owner of the book can migrate",
                "Only the owner of the book can clear bills", "Cannot delete books owned by others",
                "Only the creator of the account book can invite members" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        BookDetailPage *page = openDetail(c.user);
        // `hideSwitch()` gives null when the row is not there, so the pointer itself tells whether
        // this user may hide the book.
        EXPECT_EQ(page->hideSwitch() != nullptr, c.hideRow);
        EXPECT_EQ(buttons(page), c.buttons);
        if (!c.toasts.isEmpty()) {
            // Cleared per case, so the list compared below holds just the refusals of these five
            // taps, in the order of the taps.
            api.toasts.clear();
            for (const char *row :
                { "editRow", "migrateRow", "clearRow", "deleteRow", "inviteRow" })
                page->tapRow(QString::fromLatin1(row));
            EXPECT_EQ(api.toasts.messages(), c.toasts);
            EXPECT_EQ(nav->top(), page);
        }
        // A row's value is read from its last label. The type name and the time are the ones given
        // to book 7 in `SetUp`.
        EXPECT_EQ(page->row("typeRow")->findChildren<QLabel *>().last()->text(), "Travel");
        EXPECT_EQ(page->row("createTimeRow")->findChildren<QLabel *>().last()->text(),
            "2024-03-01 09:30");
        // The page is closed and really deleted before the next case signs in another user and
        // opens its own.
        nav->pop();
        flushDeletes();
    }
}

TEST_F(BookDetailPageTest, ALongMemberNameIsCutAndTheRowKeepsItsButtonInSight)
{
    // A member's own row with "Quit": a name longer than the row has room for gives way to the
    // button instead of widening the row beyond the settings page.
    BookMember member;
    member.id = QStringLiteral("m1");
    member.name = QString(60, u'W');
    // The id passed beside the member is his own and the book belongs to somebody else, which is
    // what gives this row its button.
    BookMemberItemWidget row(Book(7, kOwner), member, member.id, {});
    ASSERT_NE(row.button(), nullptr);
    EXPECT_LE(row.minimumSizeHint().width(), 360);
    row.resize(360, row.sizeHint().height());
    row.show();
    QCoreApplication::processEvents();
    // `right()` is the last column inside the button. The row has columns 0 to 359, so a limit of
    // 344 leaves at least the 15 columns from 345 to 359 free beside it.
    EXPECT_LE(row.button()->geometry().right(), 360 - 16);
    EXPECT_LT(row.nameLabel()->geometry().right(), row.button()->geometry().left());
    EXPECT_EQ(row.nameLabel()->text(), member.name) << "the whole name stays the label's text";
}

TEST_F(BookDetailPageTest, TheOwnerRemovesTheFirstMatchingMemberAfterConfirming)
{
    BookDetailPage *page = openDetail(kOwner);
    page->startQuitBook(QStringLiteral("m1"));
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    top<NXDialogReact>()->confirmButton()->click();
    // The service would still answer with four members, so a count of three can only come from the
    // page dropping one entry itself after the request succeeded.
    ASSERT_TRUE(spinUntil([page] { return page->members().size() == 3; }));
    EXPECT_EQ(api.service.lastRequest("book/quit")->field("v"), "m1");
    // The list was Alice, Bob, Bob again, Carol. With the first "m1" gone, "Bob again" moves up to
    // index 1; had both matches gone, two members would be left.
    EXPECT_EQ(page->members()[1].name, "Bob again");
    EXPECT_EQ(page->memberRows().size(), 3);
    EXPECT_EQ(nav->top(), page);
}

TEST_F(BookDetailPageTest, AMemberWhoQuitsTheCurrentBookClosesThePage)
{
    // Another user owns book 9, so the signed-in "u1" is a member there and quits the book instead
    // of removing somebody.
    Book shared(9, QStringLiteral("o2"), QStringLiteral("Shared"));
    BookDao(db.get()).insertOrReplace(shared);
    ASSERT_TRUE(BookManager::bookManager().switchBook(shared, false));
    // Made after the switch to book 9, so that events sent by the switch are not recorded and the
    // list at the end holds only what quitting sent.
    EventRecorder events({ kEventBookDelete, kEventBillMainRefreshLocal });
    QPointer<BookDetailPage> page = openDetail(kOwner, std::make_shared<Book>(shared));
    // "u1" is a member of 9: "Quit" on his own row only.
    EXPECT_EQ(buttons(page), QStringList({ "Quit", "-", "-", "-" }));
    page->startQuitBook(kOwner);
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&page] { return page.isNull(); }));
    EXPECT_FALSE(BookDao(db.get()).findById(9).has_value());
    // The order counts as well: first the deletion with the book's id, then the refresh of the
    // bills.
    EXPECT_EQ(events.texts(), QStringList({ "book.delete=9", "bill.main_refresh_local" }));
}

TEST_F(BookDetailPageTest, HidingChangesTheCallersRecordAndTheSwitch)
{
    // The test keeps its own pointer to the record the page works on. Had the page changed a copy,
    // `visible` would still be 1 here.
    auto book = std::make_shared<Book>(*BookDao(db.get()).findById(7));
    BookDetailPage *page = openDetail(kOwner, book);
    page->toggleVisible();
    ASSERT_TRUE(spinUntil([this] { return api.service.requestCount("book/visible") == 1; }));
    EXPECT_EQ(book->visible, 0);
    // The switch and the field run opposite ways: the switch says "hidden", so it is on when
    // `visible` is 0.
    EXPECT_TRUE(page->hideSwitch()->value());
}

TEST_F(BookDetailPageTest, AFailedMemberLoadOffersRetryAndF5LoadsAgain)
{
    // The handler below reads this flag at the moment of a request, so the test can turn the
    // service from refusing to answering and back without setting a new handler.
    bool refuse = true;
    api.service.on(QStringLiteral("book/members"), [&](const FakeService::Request &) {
        if (refuse)
            return FakeService::Reply::error(500, QStringLiteral("Service busy"));
        return FakeService::Reply::ok(
            Json { { "list", Json::array({ member("u1", "Alice"), member("m1", "Bob") }) } });
    });
    session.setUser(userWithId(kOwner));
    // `openDetail` does not fit here, as it waits for four members, and this service gives none at
    // first and two later.
    auto *page = new BookDetailPage(
        std::make_shared<Book>(*BookDao(db.get()).findById(7)), session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->membersEmptyView()->isVisible(); }));
    // The reason shown in place of the list carries the service's own message.
    EXPECT_EQ(page->membersEmptyView()->reason(), EmptyReason::failed("Service busy"));
    EXPECT_TRUE(page->memberRows().isEmpty());

    refuse = false;
    ASSERT_NE(page->membersEmptyView()->actionButton(), nullptr);
    page->membersEmptyView()->actionButton()->click(); // "Retry"
    ASSERT_TRUE(spinUntil([page] { return page->memberRows().size() == 2; }));
    EXPECT_FALSE(page->membersEmptyView()->isVisible());

    // F5 and a pull load them again; a refusal then keeps the members shown.
    refuse = true;
    // The load started by "Retry" has to be over before the count is taken. Otherwise the
    // refreshing seen below could still be that one and not the one F5 starts.
    ASSERT_TRUE(spinUntil([page] { return !page->refreshIndicator()->isRefreshing(); }));
    const int asked = api.service.requestCount(QStringLiteral("book/members"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // `sendEvent` delivers the key before it returns, so the indicator must already be running on
    // the next line.
    QCoreApplication::sendEvent(page, &f5);
    EXPECT_TRUE(page->refreshIndicator()->isRefreshing());
    ASSERT_TRUE(spinUntil([page] { return !page->refreshIndicator()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("book/members")), asked + 1);
    // The two rows come from the earlier load. A refusal puts the empty view up only when there
    // are no members to keep, as at the start of this test.
    EXPECT_EQ(page->memberRows().size(), 2);
    EXPECT_FALSE(page->membersEmptyView()->isVisible());
}

TEST_F(BookDetailPageTest, TheDefaultBooksSwitchGoesBackAfterTheRefusal)
{
    // The id -1 marks the local default book, which has no row in the database, so the record is
    // made by hand.
    auto book = std::make_shared<Book>(-1, kOwner, QStringLiteral("Default"));
    BookDetailPage *page = openDetail(kOwner, book);
    ASSERT_NE(page->hideSwitch(), nullptr);
    // A real click goes through the switch's own handling of the mouse, unlike a call of
    // `toggleVisible()`, so the test covers what the user sees: the switch must be off again after
    // the refusal.
    QTest::mouseClick(page->hideSwitch(), Qt::LeftButton);
    EXPECT_EQ(api.toasts.messages(), QStringList({ "Cannot hide the default book" }));
    EXPECT_FALSE(page->hideSwitch()->value());
    EXPECT_EQ(book->visible, 1);
    // The refusal comes from the page itself, without asking the service.
    EXPECT_EQ(api.service.requestCount("book/visible"), 0);
}

TEST_F(BookDetailPageTest, ClearingRefusesReversedDatesAndSendsOnlyWithTheRightCode)
{
    session.setUser(userWithId(kOwner));
    BillDao(db.get()).insertOrReplace([] {
        Bill bill;
        bill.id = 1;
        bill.userid = kOwner;
        bill.bookId = 7;
        // The last second of the chosen day. With 10 March as both start and end, the bill is
        // cleared only if the range runs to the end of that day and not just to its first moment.
        bill.time = localSeconds(2024, 3, 10, 23, 59, 59);
        bill.status = Bill::kStatusSynced;
        return bill;
    }());
    // The page deletes itself once the clearing is done, and the `QPointer` then turns null, which
    // is what the wait at the end looks for.
    QPointer<ClearBookPage> page
        = new ClearBookPage(*BookDao(db.get()).findById(7), session, db.get());
    nav->push(page);
    EXPECT_EQ(page->chosenBook()->bookId, 7);
    // Nothing chosen: the toast, nothing sent.
    page->startButton()->click();
    EXPECT_EQ(api.toasts.messages().value(0), "Please choose a date range");
    api.toasts.clear();
    // The end is chosen first, so the start is the one checked against it. 11 March lies after 10
    // March and is refused, leaving the start empty. 10 March equals the end and is taken, as a
    // range of one day is allowed. An end of 9 March is then refused and 10 March stays. Two
    // refusals make exactly two toasts.
    EXPECT_TRUE(page->chooseEnd(QDate(2024, 3, 10)));
    EXPECT_FALSE(page->chooseStart(QDate(2024, 3, 11)));
    EXPECT_FALSE(page->startDate().has_value());
    EXPECT_TRUE(page->chooseStart(QDate(2024, 3, 10)));
    EXPECT_FALSE(page->chooseEnd(QDate(2024, 3, 9)));
    EXPECT_EQ(*page->endDate(), QDate(2024, 3, 10));
    EXPECT_EQ(api.toasts.messages(),
        QStringList(2, QStringLiteral("Start date cannot be later than end date")));
    api.toasts.clear();

    page->startButton()->click();
    typeCode(true);
    ASSERT_TRUE(spinUntil([&page] { return page.isNull(); }));
    // The dialog was confirmed twice, with the wrong and then the right code, and one request went
    // out: the wrong code sent nothing.
    EXPECT_EQ(api.service.requestCount("data/clearbook"), 1);
    EXPECT_TRUE(BillDao(db.get()).listAll().empty());
}

TEST_F(BookDetailPageTest, ClearingInTheSettingsPaneEndsBusyAsThePageCannotClose)
{
    session.setUser(userWithId(kOwner));
    BillDao(db.get()).insertOrReplace([] {
        Bill bill;
        bill.id = 1;
        bill.userid = kOwner;
        bill.bookId = 7;
        bill.time = localSeconds(2024, 3, 10, 12, 0);
        bill.status = Bill::kStatusSynced;
        return bill;
    }());
    // The desktop settings show the page beside their list, inside the home, not as a route.
    QPointer<ClearBookPage> page
        = new ClearBookPage(*BookDao(db.get()).findById(7), session, db.get(), home);
    page->resize(600, 500);
    page->show();
    // No navigator route drives this page, so the test calls `start()` itself and, at the end,
    // `dispose()` before deleting it.
    page->start();
    // The bill of 10 March lies inside this range, so an empty list afterwards shows that the
    // clearing was also carried out in the database.
    page->chooseStart(QDate(2024, 3, 1));
    page->chooseEnd(QDate(2024, 3, 31));
    page->startButton()->click();
    typeCode();
    ASSERT_TRUE(spinUntil([this] { return api.service.requestCount("data/clearbook") == 1; }));
    // Done: the button takes presses again (it spun on as if the clearing still ran).
    EXPECT_TRUE(spinUntil([&page] { return page && !page->startButton()->isLoading(); }));
    // Asserted before the page is used again: here it must have stayed, unlike the page that was
    // pushed as a route.
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(BillDao(db.get()).listAll().empty());
    page->dispose();
    delete page.data();
}

TEST_F(BookDetailPageTest, ASignedInUserMustChooseTheBookToClear)
{
    session.setUser(userWithId(kOwner));
    // Another owner's book is not kept as the choice.
    auto *page = new ClearBookPage(Book(9, QStringLiteral("o2")), session, db.get());
    nav->push(page);
    EXPECT_FALSE(page->chosenBook().has_value());
    // Valid dates are filled in so that the missing book is the one thing left to refuse.
    page->chooseStart(QDate(2024, 3, 10));
    page->chooseEnd(QDate(2024, 3, 10));
    page->startButton()->click();
    EXPECT_EQ(api.toasts.messages().value(0), "Please select a book to clear");
    // The refusal comes before the typed code: no dialog is opened for a clearing that cannot
    // start.
    EXPECT_EQ(top<ConfirmCodeDialog>(), nullptr);
}

TEST_F(BookDetailPageTest, MergingRefusesTheSameBookOnBothSides)
{
    session.setUser(userWithId(kOwner));
    auto *page = new MigrateBookPage(*BookDao(db.get()).findById(7), session, db.get());
    nav->push(page);
    page->startButton()->click();
    EXPECT_EQ(api.toasts.messages().value(0), "Please select the target book");
    api.toasts.clear();
    // A refused choice leaves the target empty and does not keep the wrong book. Book 8 is taken
    // after that, but the button is not pressed again, so no request may have gone out by the end.
    EXPECT_FALSE(page->chooseTarget(*BookDao(db.get()).findById(7)));
    EXPECT_FALSE(page->target().has_value());
    EXPECT_EQ(
        api.toasts.messages().value(0), "The original book and the target book cannot be the same");
    EXPECT_TRUE(page->chooseTarget(*BookDao(db.get()).findById(8)));
    EXPECT_EQ(api.service.requestCount("data/mergebook"), 0);
}

TEST_F(BookDetailPageTest, DeletingClosesThisPageAndTheSettingsPageBelow)
{
    // Two pages lie above the home: these settings and the deleting page over them. Both show a
    // book that is gone afterwards, so both must close and leave the home on top.
    QPointer<BookDetailPage> detail = openDetail(kOwner);
    QPointer<DeleteBookPage> page
        = new DeleteBookPage(*BookDao(db.get()).findById(7), session, db.get());
    nav->push(page);
    page->deleteButton()->click();
    typeCode();
    ASSERT_TRUE(spinUntil([&] { return page.isNull() && detail.isNull(); }));
    EXPECT_EQ(nav->top(), home);
    EXPECT_FALSE(BookDao(db.get()).findById(7).has_value());
}

// A change of a book belongs to the user the page was opened for. When he signs out, or
// another user (here a member of the same book) signs in, while the confirmation is open (or
// before the switch is tapped), the change goes out for nobody, not as the one signed in now,
// and nothing of the book changes here.
TEST_F(BookDetailPageTest, AChangeConfirmedAfterTheUserChangedIsNeitherSentNorStored)
{
    BillDao(db.get()).insertOrReplace([] {
        Bill bill;
        bill.id = 1;
        bill.userid = kOwner;
        bill.bookId = 7;
        bill.time = localSeconds(2024, 3, 10, 12, 0);
        bill.status = Bill::kStatusSynced;
        return bill;
    }());
    // The whole record as text, so a change of any field it writes shows in one comparison. A
    // deleted book gives an empty string, which differs from the text taken before the first
    // round.
    const auto bookRow = [this] {
        const std::optional<Book> book = BookDao(db.get()).findById(7);
        return book ? book->toJson().dump() : std::string();
    };
    const std::string bookBefore = bookRow();
    struct Case
    {
        const char *name;
        // Opens the page as the owner and starts the change up to its confirmation.
        std::function<void()> open;
        // Answers the confirmation (after the switch).
        std::function<void()> confirm;
    };
    // Waits for the dialog again, as it is run after the switch of users and not directly after
    // `open`.
    const auto confirmDialog = [this] {
        ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
        top<NXDialogReact>()->confirmButton()->click();
    };
    // The round before ended signed out or as "m1", so the owner is put back in both places before
    // the page is shown. The callers also set `session` before they construct the page, because
    // the page belongs to the user it finds when it is opened.
    const auto openOwned = [this](BasePage *page) {
        session.setUser(userWithId(kOwner));
        api.signIn(kOwner, QStringLiteral("token-1"));
        nav->push(page);
    };
    const std::vector<Case> cases {
        { "member removed",
            [&] {
                openDetail(kOwner)->startQuitBook(QStringLiteral("m2"));
                ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
            },
            confirmDialog },
        { "book hidden", [&] { openDetail(kOwner); },
            [this] { top<BookDetailPage>()->toggleVisible(); } },
        { "book cleared",
            [&] {
                session.setUser(userWithId(kOwner));
                auto *page = new ClearBookPage(*BookDao(db.get()).findById(7), session, db.get());
                openOwned(page);
                page->chooseStart(QDate(2024, 3, 1));
                page->chooseEnd(QDate(2024, 3, 31));
                page->startButton()->click();
                ASSERT_TRUE(spinUntil([this] { return top<ConfirmCodeDialog>() != nullptr; }));
            },
            [this] { typeCode(); } },
        { "book merged",
            [&] {
                session.setUser(userWithId(kOwner));
                auto *page = new MigrateBookPage(*BookDao(db.get()).findById(7), session, db.get());
                openOwned(page);
                ASSERT_TRUE(page->chooseTarget(*BookDao(db.get()).findById(8)));
                page->startButton()->click();
                ASSERT_TRUE(spinUntil([this] { return top<ConfirmCodeDialog>() != nullptr; }));
            },
            [this] { typeCode(); } },
        { "book deleted",
            [&] {
                session.setUser(userWithId(kOwner));
                auto *page = new DeleteBookPage(*BookDao(db.get()).findById(7), session, db.get());
                openOwned(page);
                page->deleteButton()->click();
                ASSERT_TRUE(spinUntil([this] { return top<ConfirmCodeDialog>() != nullptr; }));
            },
            [this] { typeCode(); } },
    };
    for (const Case &c : cases) {
        // Five changes, each tried against a sign-out and against another sign-in, make ten
        // rounds, all compared with the same record and the same single bill.
        for (const bool otherSignsIn : { false, true }) {
            SCOPED_TRACE(
                std::string(c.name) + (otherSignsIn ? ", then m1 signs in" : ", then signed out"));
            c.open();
            // The page's own loads must end before the users change and the list of requests is
            // cleared; otherwise they could be mixed up with what the confirmation sends.
            ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
            if (otherSignsIn) {
                session.setUser(userWithId(QStringLiteral("m1")));
                api.signIn(QStringLiteral("m1"), QStringLiteral("token-m1"));
            } else {
                session.setUser(std::nullopt);
                api.signOut();
            }
            api.service.clearRequests();
            c.confirm();
            // A request may be started from the event loop a moment after the click. Without this
            // pause the wait below could end before anything had been sent, and the zero counts
            // would prove nothing.
            QTest::qWait(20);
            ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
            // "bill/syncall" is counted too, so that a sync of the bills set off by the change
            // would be noticed as well.
            for (const char *path : { "book/quit", "book/delete", "book/visible", "data/clearbook",
                     "data/mergebook", "bill/syncall" })
                EXPECT_EQ(api.service.requestCount(QString::fromLatin1(path)), 0) << path;
            EXPECT_EQ(bookRow(), bookBefore);
            EXPECT_EQ(BillDao(db.get()).listAll().size(), 1);
            // A change that was not carried out may leave its page or a dialog open, so whatever
            // lies above the home is closed, however many routes that is.
            while (nav->top() != home)
                nav->pop();
            flushDeletes();
        }
    }
}

// On the desktop a book's settings and the pages they open (migrating, clearing, deleting) are
// dialogs of one width, each covering the settings whole (book_migrate_over_settings_*).
TEST_F(BookDetailPageTest, TheBooksPagesOnTheDesktopShareOneWidth)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    // Climbs from the page through its parents to the nearest overlay host and gives that host's
    // frame, the dialog as seen on screen. Null means that the page is not in an overlay.
    const auto frameOf = [](QWidget *page) -> QWidget * {
        for (QWidget *w = page; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<OverlayRouteHost *>(w))
                return host->frame();
        }
        return nullptr;
    };
    session.setUser(userWithId(kOwner));
    nav->resize(1600, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // As `BookDetailPage::show` opens it on the desktop, over this test's database.
        auto *page = new BookDetailPage(
            std::make_shared<Book>(*BookDao(db.get()).findById(7)), session, db.get());
        page->setMinimumSize(440, 560);
        showSheet(home, page, { .showAsDialog = true });
        // The frame is measured below, so the opening animation has to be over, or the sizes could
        // be taken halfway.
        EXPECT_TRUE(settleAnimations(nav));
        QWidget *settings = frameOf(page);
        ASSERT_NE(settings, nullptr);
        for (const char *row : { "migrateRow", "clearRow", "deleteRow" }) {
            SCOPED_TRACE(row);
            const int depth = nav->depth();
            page->tapRow(QString::fromLatin1(row));
            // Exactly one route more: the row opened one page, and the settings stay below it.
            ASSERT_EQ(nav->depth(), depth + 1);
            EXPECT_TRUE(settleAnimations(nav));
            QWidget *over = frameOf(nav->top());
            ASSERT_NE(over, nullptr);
            EXPECT_EQ(over->width(), settings->width());
            // With equal widths, containing the settings means the same left and right edges, so
            // no strip of them can show beside the page on top. That page may be taller.
            EXPECT_TRUE(over->geometry().contains(settings->geometry()));
            if (qstrcmp(row, "migrateRow") == 0) {
                EXPECT_TRUE(saveWidgetScreenshot(nav,
                    QDir(outDir).filePath(
                        QStringLiteral("book_migrate_over_settings_") + look.suffix() + ".png")));
            }
            // Back to the settings before the next row is tapped, so the depth and the frame are
            // again compared with the settings alone.
            closeRoute(nav->top());
            flushDeletes();
        }
        closeRoute(page);
        flushDeletes();
    });
}

TEST_F(BookDetailPageTest, RegisteredNamesOpenThePages)
{
    // The registration has to come first: `openPage` gets just the arguments and finds the page
    // through what is registered for them.
    PageCatalog::registerAll();
    // The current book is found without the application's database.
    ASSERT_TRUE(BookManager::bookManager().switchBook(*BookDao(db.get()).findById(7), false));
    ASSERT_TRUE(openPage(BookDetailPageArgs { .bookId = 7 }));
    // The page is waited for, not expected at once, and found by its type, as `openPage` returns
    // no pointer to it.
    ASSERT_TRUE(spinUntil([this] { return top<BookDetailPage>() != nullptr; }));
    EXPECT_EQ(top<BookDetailPage>()->book()->name, "Trip");
    nav->pop();
    ASSERT_TRUE(openPage(ClearBookPageArgs {}));
    ASSERT_TRUE(spinUntil([this] { return top<ClearBookPage>() != nullptr; }));
    // Without a book in the arguments nothing is chosen in advance, although book 7 is the current
    // one.
    EXPECT_FALSE(top<ClearBookPage>()->chosenBook().has_value());
}

TEST_F(BookDetailPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        nav->resize(520, 1000);
        BookDetailPage *page = openDetail(kOwner);
        ASSERT_EQ(page->memberRows().size(), 4);
        spinFor(50);
        // Checks both ways at once: a dark theme must give a picture darker than the middle, a
        // light theme one that is not.
        EXPECT_EQ(look.dark, meanLightness(renderWidget(page)) < 0.5);
        EXPECT_TRUE(saveWidgetScreenshot(page,
            QDir(outDir).filePath(QStringLiteral("book_detail_page_") + look.suffix() + ".png")));
        nav->pop();
        flushDeletes();

        // A refused load of the members: why, and "Retry".
        api.service.on(QStringLiteral("book/members"), [](const FakeService::Request &) {
            return FakeService::Reply::error(500, QStringLiteral("Service busy"));
        });
        session.setUser(userWithId(kOwner));
        auto *failed = new BookDetailPage(
            std::make_shared<Book>(*BookDao(db.get()).findById(7)), session, db.get());
        nav->push(failed);
        ASSERT_TRUE(spinUntil([failed] { return failed->membersEmptyView()->isVisible(); }));
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(failed,
            QDir(outDir).filePath(QStringLiteral("book_detail_failed_") + look.suffix() + ".png")));
        nav->pop();
        flushDeletes();
        // The four members are put back for the next theme and language, whose `openDetail` waits
        // for exactly four and would get the refusal otherwise.
        api.service.onData(QStringLiteral("book/members"),
            Json { { "list",
                Json::array({ member("u1", "Alice"), member("m1", "Bob"), member("m1", "Bob again"),
                    member("m2", "Carol") }) } });

        auto *clear = new ClearBookPage(*BookDao(db.get()).findById(7), session, db.get());
        clear->chooseStart(QDate(2024, 3, 1));
        clear->chooseEnd(QDate(2024, 3, 31));
        nav->push(clear);
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(clear,
            QDir(outDir).filePath(QStringLiteral("clear_book_page_") + look.suffix() + ".png")));
        nav->pop();
        flushDeletes();
    });
}

} // namespace
} // namespace book_detail_page_test
