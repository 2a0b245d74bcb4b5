// The book editor's rules: the object sent to "book/submit", the name checks, the display mode
// with its start day, the events a save sends for the current and for another book, and the
// edited record changed in place.

#include "base/book/book_submit_presenter.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_book_service.h"
#include "support/temp_settings.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

#include <functional>

namespace book_submit_presenter_test {
namespace {

using Json = FakeService::Json;
using Presenter = BookSubmitPresenter;

// A range left out stays a null string, the case of a type that brings no default range.
BookType bookType(int type, const QString &name, const QString &range = {})
{
    BookType t;
    t.type = type;
    t.name = name;
    t.range = range;
    return t;
}

// An empty range leaves config unset, so the book then has no configuration at all, not one
// holding an empty range.
std::shared_ptr<Book> bookWithRange(qint64 id, const QString &range)
{
    auto book = std::make_shared<Book>(id, QStringLiteral("u1"), QStringLiteral("Trip"));
    book->cover = QStringLiteral("https://img.nelvox.example/trip.jpg");
    if (!range.isEmpty()) {
        BookConfig config;
        config.setRangeValue(range);
        book->config = config;
    }
    return book;
}

TEST(BookSubmitPresenter, PayloadKeepsItsMemberOrderAndSendsOnlyWhatApplies)
{
    TempSettings settings;
    struct Case
    {
        const char *what;
        std::shared_ptr<Book> edit;
        std::function<void(Presenter &)> choose;
        QString name;
        std::string expected; // with "<cover>" for the presenter's cover
    };
    // The comparison is on the dumped text, so member order counts: name and cover first, then
    // bookid for an edited book or type for a chosen one, and range last, null when there is
    // nothing to save.
    const std::vector<Case> cases {
        { "new book, no type", nullptr, [](Presenter &) {}, "  Home  ",
            R"({"name":"Home","cover":"<cover>","range":null})" },
        { "new book with a type and its default range", nullptr,
            [](Presenter &p) { p.chooseType(bookType(2, "Travel", "all")); }, "Trip",
            R"({"name":"Trip","cover":"<cover>","type":2,"range":"all"})" },
        { "new book, day 15", nullptr,
            [](Presenter &p) {
                // The type must come before the day. Choosing a type without a default range drops
                // the configuration, so in the other order day 15 would be lost and range would be
                // null.
                p.chooseType(bookType(1, "Daily"));
                p.chooseStartDay(15);
            },
            "Daily", R"({"name":"Daily","cover":"<cover>","type":1,"range":"m15"})" },
        { "edit, day 1 saves no range", bookWithRange(7, "m10"),
            [](Presenter &p) { p.chooseStartDay(1); }, "Trip",
            R"({"name":"Trip","cover":"<cover>","bookid":7,"range":null})" },
        { "edit keeps a quarterly range and a plain cover", bookWithRange(7, "q"),
            [](Presenter &p) { p.setCover("-"); }, "Trip",
            R"({"name":"Trip","cover":"<cover>","bookid":7,"range":"q"})" },
    };
    for (const Case &c : cases) {
        Presenter presenter(c.edit);
        c.choose(presenter);
        std::string expected = c.expected;
        // The 7 is the length of "<cover>". Each expected text needs that marker, since replace
        // throws when find returns npos.
        expected.replace(expected.find("<cover>"), 7, presenter.cover().toStdString());
        EXPECT_EQ(presenter.payload(c.name).dump(), expected) << c.what;
    }
    // An edited book opens with its own stored cover; only a presenter without a book falls back
    // to the built-in one.
    EXPECT_EQ(Presenter(bookWithRange(7, "")).cover(), "https://img.nelvox.example/trip.jpg");
    EXPECT_TRUE(Presenter().cover().startsWith("https://"))
        << "a new book shows the built-in cover";
}

// The limit is 24 characters after trimming: 24 letters with two blanks on each side are 28 raw
// characters and still pass, while 25 letters fail. The Chinese name shows that characters are
// counted, not bytes, as its 24 characters take 72 bytes in UTF-8.
TEST(BookSubmitPresenter, NameChecksCountTrimmedCharacters)
{
    struct Case
    {
        QString name;
        Presenter::NameProblem problem;
    };
    const std::vector<Case> cases {
        { "", Presenter::NameProblem::Empty },
        { "   ", Presenter::NameProblem::Empty },
        { QString(24, u'账'), Presenter::NameProblem::None },
        { "  " + QString(24, u'a') + "  ", Presenter::NameProblem::None },
        { QString(25, u'a'), Presenter::NameProblem::TooLong },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Presenter::checkName(c.name), c.problem) << c.name.toStdString();
    // The expected toasts are read from the current texts, so these checks hold in whatever
    // language the tests run.
    EXPECT_EQ(Presenter::toastFor(Presenter::NameProblem::Empty), S::current().book_name_empty());
    EXPECT_EQ(
        Presenter::toastFor(Presenter::NameProblem::TooLong), S::current().book_name_too_long());
}

TEST(BookSubmitPresenter, StartDayFollowsTheConfigurationAndFallsBackToOneWhenItGoes)
{
    TempSettings settings;
    // The mode names below are compared as English literals, so the language has to be set before
    // the first of them is read.
    const TextsLanguageScope english(TextsLanguageScope::english());
    // The "m" prefix marks a monthly range and the number after it is the start day, so "m10"
    // opens with the day row shown and day 10 in it.
    Presenter edited(bookWithRange(3, "m10"));
    EXPECT_EQ(edited.startDay(), 10);
    EXPECT_TRUE(edited.showsStartDay());

    // Without a book there is no configuration, which reads as monthly from day 1.
    Presenter p;
    EXPECT_EQ(p.startDay(), 1);
    EXPECT_EQ(p.modeText(), "Monthly");
    p.chooseStartDay(15);
    EXPECT_EQ(p.config()->range, "m15");
    EXPECT_EQ(Presenter::startDayText(p.startDay()), "15");
    // Leaving the monthly mode discards the chosen day: after "m15", Annual and back to Monthly
    // the day is 1, not 15.
    p.chooseMode(Presenter::Mode::Annual);
    EXPECT_FALSE(p.showsStartDay());
    EXPECT_EQ(p.modeText(), "Annual");
    p.chooseMode(Presenter::Mode::Monthly);
    EXPECT_TRUE(p.showsStartDay());
    EXPECT_EQ(p.startDay(), 1) << "the row shows the day that will be saved";
    // Day 1 is the default and is sent as null, never as "m1", so a book set back to monthly sends
    // the same range as one that was never configured.
    EXPECT_TRUE(p.payload("x")["range"].is_null());

    // A type's default range sets the mode; a type without one keeps no configuration.
    p.chooseStartDay(5);
    // The type's "q" replaces the "m5" just chosen, so a default range wins over an earlier choice
    // of day.
    p.chooseType(bookType(4, "Business", "q"));
    EXPECT_FALSE(p.showsStartDay());
    EXPECT_EQ(p.modeText(), "Quarterly");
    // A type without a range also clears what the previous type set. If "q" stayed behind, a daily
    // book would be saved as quarterly.
    p.chooseType(bookType(1, "Daily"));
    EXPECT_FALSE(p.config().has_value());
    EXPECT_EQ(p.startDay(), 1);
    p.chooseMode(Presenter::Mode::AllTime);
    EXPECT_EQ(p.modeText(), "All Time");
    EXPECT_EQ(Presenter::startDayText(5), "05");
    // The same day 5 is read again in Chinese: the padding to two digits stays and the day suffix
    // is added.
    const TextsLanguageScope chinese(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(Presenter::startDayText(5), "05号");
}

// The editor holds changes once saving would send another book than it opened with: a name
// with blanks around it and a mode chosen back are none.
TEST(BookSubmitPresenter, ChangesAreWhatSavingWouldSendOtherwise)
{
    TempSettings settings;
    // choose is a plain function pointer here, so the lambdas in the table cannot capture
    // anything; each works only on the presenter it is given.
    const struct
    {
        const char *name;
        bool edit;
        const char *nameText;
        void (*choose)(Presenter &);
        bool changed;
    } cases[] = {
        { "a new book untouched", false, "", [](Presenter &) {}, false },
        { "blanks for a name", false, "  ", [](Presenter &) {}, false },
        { "a name", false, "Trip", [](Presenter &) {}, true },
        { "a type", false, "", [](Presenter &p) { p.chooseType(bookType(1, "Daily")); }, true },
        { "an edited book untouched", true, " Trip ", [](Presenter &) {}, false },
        { "a mode chosen back", true, "Trip",
            [](Presenter &p) {
                // Annual replaces "m10", then choosing day 10 alone brings the monthly mode back
                // and gives "m10" again. The result equals the opened range, so the detour is no
                // change.
                p.chooseMode(Presenter::Mode::Annual);
                p.chooseStartDay(10);
            },
            false },
        { "another name", true, "Travel", [](Presenter &) {}, true },
        { "another cover", true, "Trip", [](Presenter &p) { p.setCover(QStringLiteral("-")); },
            true },
        { "another start day", true, "Trip", [](Presenter &p) { p.chooseStartDay(15); }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The edited book opens as "Trip" with its own cover and "m10"; each edit case is measured
        // against those three values.
        Presenter p(c.edit ? bookWithRange(3, "m10") : nullptr);
        c.choose(p);
        EXPECT_EQ(p.hasChanges(QString::fromUtf8(c.nameText)), c.changed);
    }
}

class BookSubmitSaveTest : public DaoTest
{
protected:
    // The manager needs its database and the signed-in user before init. Both books go into the
    // database and the fake service alike, and book 1 is made current so that book 2 can stand for
    // "another book".
    void SetUp() override
    {
        DaoTest::SetUp();
        BookManager::bookManager().setDatabase(dbp());
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookManager::bookManager().init();
        for (qint64 id : { 1, 2 }) {
            Book book(id, QStringLiteral("u1"), QStringLiteral("Book %1").arg(id));
            BookDao(dbp()).insertOrReplace(book);
            books_.books.append(Json::parse(book.toJson().dump()));
        }
        ASSERT_TRUE(BookManager::bookManager().switchBook(*BookDao(dbp()).findById(1), false));
    }
    // The manager is shared across tests, so it is initialised again once the user is signed out,
    // while the database is still set, and only then loses its pointer to this test's database.
    void TearDown() override
    {
        api_.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }

    // submission() gathers the presenter's choices first; submit() is static and works from that
    // alone. An empty result means that the save failed.
    std::optional<Book> save(Presenter &presenter, const QString &name)
    {
        return FakeApi::await(Presenter::submit(
            presenter.submission(name, dbp()), UserSession::app(), QStringLiteral("u1")));
    }

    // The declaration order matters: books_ is built on api_.service, so api_ must be constructed
    // before it and destroyed after it.
    FakeApi api_;
    FakeBookService books_ { api_.service };
    EventRecorder events_ { { kEventBookRefreshLocal, kEventBookSubmit, kEventBookRangeChanged } };
};

TEST_F(BookSubmitSaveTest, EventsDependOnTheCurrentBookAndARangeChange)
{
    struct Case
    {
        const char *what;
        qint64 bookId;
        int startDay; // 0: unchanged
        QStringList events;
    };
    // The cases build on each other. The second saves book 1 without a range, so day 20 in the
    // third is a real change, and the checks after the loop read what that last save left.
    const std::vector<Case> cases {
        { "another book", 2, 15, { "book_refresh_local" } },
        { "current book, same range", 1, 0, { "book_refresh_local", "book.submit" } },
        { "current book, new range", 1, 20,
            { "book_refresh_local", "book.submit", "book.rangechanged" } },
    };
    for (const Case &c : cases) {
        events_.clear();
        // The presenter shares this record with the test, so the checks below can see whether a
        // save changed the caller's own object and not just a copy.
        auto edit = std::make_shared<Book>(*BookDao(dbp()).findById(c.bookId));
        Presenter presenter(edit);
        if (c.startDay)
            presenter.chooseStartDay(c.startDay);
        const QString name = QStringLiteral("Renamed %1").arg(c.bookId);
        const std::optional<Book> saved = save(presenter, name);
        ASSERT_TRUE(saved.has_value()) << c.what;
        EXPECT_EQ(events_.names(), c.events) << c.what;
        EXPECT_EQ(EventRecorder::text(events_.events().front()), "book_refresh_local=1");
        // The caller's record took the change, and so did the database.
        EXPECT_EQ(edit->name, name) << c.what;
        EXPECT_EQ(BookDao(dbp()).findById(c.bookId)->name, name) << c.what;
        if (c.startDay) {
            EXPECT_EQ(edit->config->range, QStringLiteral("m%1").arg(c.startDay)) << c.what;
        }
    }
    // The manager's current book must follow the saves of book 1 as well, and must not pick up the
    // name or "m15" from the save of book 2.
    EXPECT_EQ(BookManager::bookManager().currentBook().name, "Renamed 1");
    EXPECT_EQ(BookManager::bookManager().currentBook().config->range, "m20");
}

TEST_F(BookSubmitSaveTest, AnEditorOpenedByIdEditsTheCurrentOrAStoredBook)
{
    // The name differs from the "Book 1" that SetUp stored, so the next check shows that the
    // editor gets the manager's up-to-date book. An unknown id yields null, which a caller has to
    // handle.
    BookManager::bookManager().updateCurrentBook(Book(1, "u1", "Current copy"));
    EXPECT_EQ(Presenter::bookToEdit(1, dbp())->name, "Current copy");
    EXPECT_EQ(Presenter::bookToEdit(2, dbp())->name, "Book 2");
    EXPECT_EQ(Presenter::bookToEdit(404, dbp()), nullptr);
}

TEST_F(BookSubmitSaveTest, ANewBookIsStoredAndAFailureChangesNothing)
{
    Presenter presenter;
    presenter.chooseType(bookType(2, "Travel", "all"));
    const std::optional<Book> created = save(presenter, QStringLiteral("Trip"));
    ASSERT_TRUE(created.has_value());
    // The id comes from the service's answer: the request carries no bookid, as the last check on
    // the sent object shows.
    EXPECT_EQ(created->bookId, 5000);
    EXPECT_EQ(BookDao(dbp()).findById(5000)->config->range, "all");
    // A new book sends just the list refresh, the same as saving a book that is not the current
    // one.
    EXPECT_EQ(events_.texts(), QStringList { "book_refresh_local=1" });
    const Json sent = Json::parse(
        api_.service.lastRequest(QStringLiteral("book/submit"))->field("v").toStdString());
    EXPECT_FALSE(sent.contains("bookid"));

    events_.clear();
    books_.failWith(QStringLiteral("book/submit"), 500, QStringLiteral("Busy"));
    auto edit = std::make_shared<Book>(*BookDao(dbp()).findById(2));
    Presenter failing(edit);
    // The record, the database and the events must all stay untouched, so a save may apply its
    // changes only after the server has accepted them.
    EXPECT_FALSE(save(failing, QStringLiteral("Never")).has_value());
    EXPECT_EQ(edit->name, "Book 2");
    EXPECT_EQ(BookDao(dbp()).findById(2)->name, "Book 2");
    EXPECT_TRUE(events_.names().isEmpty());
}

} // namespace
} // namespace book_submit_presenter_test
