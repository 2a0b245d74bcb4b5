// The worked example of "Writing a page" (docs/architecture.md): a page over its presenter
// (support/example_book_list_presenter.h), bound to the presenter's holders, with the busy state
// on the app bar's refresh button and the error view under the bar.

#include "gui/kit/app_bar.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/base_page.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/utils/handled_errors.h"

#include "support/example_book_list_presenter.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/qt_printers.h"

#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

using Json = nlohmann::ordered_json;
using Reply = FakeService::Reply;

// A page as every page is written: widgets in the constructor, bindings and the first load when
// it starts, texts in retranslate; no rule of its own. Everything it shows comes from the
// presenter's holders.
class ExampleBookListPage : public BasePage
{
public:
    ExampleBookListPage(Database *db, const QString &userId)
        : presenter_(new ExampleBookListPresenter(db, userId, this))
    {
        // The button has to exist before the bar is built, because the bar takes it in its action
        // list. A click goes straight to the presenter; the busy look comes back through the load
        // state watched in onStart.
        refresh_ = new NXRefreshAppBarButton([this] { presenter_->refresh(); });
        bar_ = NXAppBar::build(QString(), { .actions = { refresh_ } });
        // The style is passed as a function that reads the current theme each time it is called,
        // so no colour or font is fixed at construction.
        error_ = new ThemedLabel(QString(), [] {
            TextStyle style = AppTheme::current().bodyMedium;
            style.color = AppTheme::current().colorScheme.error;
            return style;
        });
        error_->setAlignment(Qt::AlignCenter);
        list_ = new QListWidget;
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar_);
        layout->addWidget(error_);
        layout->addWidget(list_, 1);
    }

    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QLabel *errorView() const { return error_; }
    QStringList shownNames() const
    {
        QStringList out;
        for (int i = 0; i < list_->count(); ++i)
            out << list_->item(i)->text();
        return out;
    }

protected:
    // Both holders are watched before load() is called, so the changes that the load makes find
    // their listeners in place.
    void onStart() override
    {
        presenter_->books.watch(this, [this](const QList<Book> &books) { showBooks(books); });
        presenter_->loadState().watch(this, [this](const LoadState &state) {
            // The QPointer turns null if the button is destroyed, so a state arriving after that
            // skips the button.
            if (refresh_)
                refresh_->updateRefreshState(state.isLoading());
            // Visibility and text are both set on every state, so a good load after a failed one
            // hides the label and replaces the old message.
            error_->setVisible(state.hasFailed());
            error_->setText(state.message);
        });
        presenter_->load();
    }
    void retranslate() override { bar_->setTitle(S::current().title_book_manage()); }

private:
    // Rebuilds the whole list, so rows missing from the new books disappear and the order is the
    // one given.
    void showBooks(const QList<Book> &books)
    {
        list_->clear();
        for (const Book &book : books)
            list_->addItem(book.name);
    }

    ExampleBookListPresenter *presenter_;
    NXAppBar *bar_ = nullptr;
    QPointer<NXRefreshAppBarButton> refresh_;
    QLabel *error_ = nullptr;
    QListWidget *list_ = nullptr;
};

// Builds the data of a "book/list" answer. Ids count up from 11 in argument order: "Home",
// "Travel" become 11 and 12, and a later answer holding only "Late" uses 11 again.
Json bookList(std::initializer_list<const char *> names)
{
    Json data = { { "list", Json::array() } };
    qint64 id = 10;
    for (const char *name : names)
        data["list"].push_back({ { "bookid", ++id }, { "userid", "u100" }, { "name", name } });
    return data;
}

class PagePatternTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("books.db")), QString());
        // The row belongs to the same user the page is opened for, and its id 1 stays clear of the
        // ids bookList hands out.
        BookDao(db_.get()).insertOrReplace(
            Book(1, QStringLiteral("u100"), QStringLiteral("Stored")));
        api_.signIn();
        HandledErrors::setSink([this](const QString &text) { reported_ << text; });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is replaced before the fixture goes away.
        HandledErrors::setSink({});
        KitWindowTest::TearDown();
    }

    // The returned pointer is good only until the page is popped and its deletion flushed.
    ExampleBookListPage *openPage()
    {
        auto *page = new ExampleBookListPage(db_.get(), QStringLiteral("u100"));
        nav->push(page);
        return page;
    }
    // The reply is captured by value, so the handler can answer repeated requests after this call
    // returns. Tests call it again to change the next answer.
    void answer(Reply reply)
    {
        api_.service.on(QStringLiteral("book/list"), [reply](const auto &) { return reply; });
    }

    // Members are destroyed in reverse order, so the database is released before the temporary
    // directory that holds its file is removed.
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
    FakeApi api_;
    QStringList reported_;
};

} // namespace

TEST_F(PagePatternTest, TheStoredBooksShowAtOnceAndTheBusyStateEndsWithTheServersList)
{
    // The delay keeps the request open while the next three checks look at the page in its busy
    // state.
    answer(Reply::ok(bookList({ "Home", "Travel" })).after(100));
    ExampleBookListPage *page = openPage();
    EXPECT_EQ(page->shownNames(), QStringList { "Stored" });
    EXPECT_TRUE(page->refreshButton()->isRefreshing());
    EXPECT_FALSE(page->errorView()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !page->refreshButton()->isRefreshing(); }));
    EXPECT_EQ(page->shownNames(), (QStringList { "Home", "Travel" }));
    EXPECT_FALSE(page->errorView()->isVisible());

    // Closed while its refresh runs: the answer finds nobody, and nothing is stored.
    answer(Reply::ok(bookList({ "Late" })).after(100));
    page->refreshButton()->click();
    // The first load was request one and the click is request two; waiting for it makes sure the
    // page closes with a request really under way.
    ASSERT_TRUE(api_.service.waitForRequests(2));
    QPointer<ExampleBookListPage> guard(page);
    nav->pop();
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    // Waits longer than the reply's delay of 100, so a late answer has had its chance to do
    // damage.
    spinFor(250);
    // "Late" would also carry id 11, so storing it would have changed this name from "Home".
    EXPECT_EQ(BookDao(db_.get()).findById(11)->name, QStringLiteral("Home"));
}

TEST_F(PagePatternTest, AFailingLoadEndsTheBusyStateAndReachesThePage)
{
    struct Case
    {
        const char *name;
        Reply reply;
        bool refuseInserts;
        QString shown; // the error view
        QString toast; // what the user was told besides
        bool reported;
    };
    // A refusal shows the server's own message and reports nothing. A storage failure shows a
    // general text, keeps "disk refused" from the user and reports once.
    const Case cases[] = {
        { "the server refused", Reply::error(3001, "Book service closed").after(50), false,
            "Book service closed", "Book service closed", false },
        { "the answer could not be stored", Reply::ok(bookList({ "Home" })).after(50), true,
            "Load Error!", "Load Error!", true },
    };
    for (const Case &c : cases) {
        // Toasts and reports are emptied for each case, so the checks below count only this
        // case's.
        api_.toasts.clear();
        reported_.clear();
        answer(c.reply);
        // The trigger makes SQLite abort inserts into the table, so the answer arrives well but
        // cannot be saved. It must be dropped before the retry, which needs to store "Home".
        if (c.refuseInserts)
            db_->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON user_book2 BEGIN SELECT "
                      "RAISE(ABORT, 'disk refused'); END");
        ExampleBookListPage *page = openPage();
        EXPECT_TRUE(page->refreshButton()->isRefreshing()) << c.name;
        ASSERT_TRUE(spinUntil([&] { return !page->refreshButton()->isRefreshing(); })) << c.name;
        EXPECT_TRUE(page->errorView()->isVisible()) << c.name;
        EXPECT_EQ(page->errorView()->text(), c.shown) << c.name;
        EXPECT_TRUE(api_.toasts.messages().contains(c.toast)) << c.name;
        EXPECT_EQ(reported_.size(), c.reported ? 1 : 0) << c.name;
        EXPECT_EQ(page->shownNames(), QStringList { "Stored" }) << c.name; // the stored list stays

        // The refresh button tries again; a good answer clears the error view.
        if (c.refuseInserts)
            db_->exec("DROP TRIGGER refuse");
        answer(Reply::ok(bookList({ "Home" })).after(50));
        page->refreshButton()->click();
        EXPECT_TRUE(page->refreshButton()->isRefreshing()) << c.name;
        ASSERT_TRUE(spinUntil([&] { return !page->refreshButton()->isRefreshing(); })) << c.name;
        EXPECT_FALSE(page->errorView()->isVisible()) << c.name;
        EXPECT_EQ(page->shownNames(), QStringList { "Home" }) << c.name;

        nav->pop();
        flushDeletes();
        // Both cases share one database, and the retry has left "Home" in it. The next case
        // expects "Stored" alone, so the list is put back once the page is gone.
        BookDao(db_.get()).saveAll(
            QList<Book> { Book(1, QStringLiteral("u100"), QStringLiteral("Stored")) }, true);
    }
}
