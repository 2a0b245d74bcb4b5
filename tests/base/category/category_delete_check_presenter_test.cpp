/*
 * Checks the page that asks where the bills of a category should go before it is deleted. The
 * first test builds the presenter from hand-made counts, with no database, and compares the
 * sentences it shows for each choice of replacement. The later tests use a fixture that stores
 * categories in two books and bills of two users, then run the delete against the fake server.
 * They follow one path: choose a replacement, await the delete, then look at the request sent, the
 * stored bills, the events and the toasts. Without a chosen replacement, the delete stops before
 * any request.
 */
#include "base/book/user_session.h"
#include "base/category/category_delete_check_presenter.h"
#include "base/eventbus/event_names.h"

#include "category_fixture.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"
#include "support/texts_language_scope.h"

namespace {

Book bookOf(qint64 id)
{
    return Book(id, QStringLiteral("u1"), QStringLiteral("Book %1").arg(id));
}

// `count` is the user's own bills and `other` those of other members, so counts(2, 5) reads "2 of
// your bills, 5 of others' bills".
DeleteCategoryCheckResult counts(int count, int other)
{
    DeleteCategoryCheckResult result;
    result.count = count;
    result.other = other;
    return result;
}

} // namespace

// What the page says, for every mix of the user's and others' bills and of the replacement: one
// blank on each side of the numbers and names (the English fragments' own blanks are not
// doubled), "bill" for one bill; the Chinese sentences as they always were.
TEST_F(CategoryTest, DeleteCheckCountAndOptionSentences)
{
    // The two chosen cases differ only in the book handed to `choose`: book 7 is the deleted
    // category's own, book 8 is another one.
    enum Choice { None, SameBook, OtherBook };
    const struct
    {
        int count;
        int other;
        Choice choice;
        const char *countSentence;
        const char *optionSentence;
    } cases[] = {
        { 3, 0, None, "There are already 3 bills under this category, ",
            "If you want to delete the Rent category, please choose a new category for these "
            "bills." },
        { 3, 0, SameBook, "There are already 3 bills under this category, ",
            "All bills in Rent will be moved to Home" },
        { 3, 0, OtherBook, "There are already 3 bills under this category, ",
            "All bills in Rent will be moved to Home" },
        { 2, 5, None, "There are already 2 of your bills, 5 of others' bills",
            "If you want to delete the Rent category, please choose a new category for these "
            "bills." },
        { 2, 5, SameBook, "There are already 2 of your bills, 5 of others' bills",
            "All bills in Rent will be moved to Home" },
        { 2, 5, OtherBook, "There are already 2 of your bills, 5 of others' bills",
            "If you want to delete the Rent category, you can only move your bills to a new "
            "category, while others' bills will remain unchanged." },
        { 0, 4, None, "There are already 4 of others' bills",
            "If you want to delete the Rent category, please choose a new category for these "
            "bills." },
        { 0, 4, SameBook, "There are already 4 of others' bills",
            "All bills in Rent will be moved to Home" },
        { 0, 4, OtherBook, "There are already 4 of others' bills",
            "Unless others move the bills under this category, you cannot delete this category." },
        { 0, 0, None, "There are already 0 bills under this category, ",
            "If you want to delete the Rent category, please choose a new category for these "
            "bills." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 choice %3")
                         .arg(c.count)
                         .arg(c.other)
                         .arg(c.choice)
                         .toStdString());
        // The database pointer is null because the sentences come from the category, the counts
        // and the choice alone; the table needs no stored rows.
        CategoryDeleteCheckPresenter page(nullptr, QStringLiteral("u1"), UserSession::app(),
            FakeCategoryService::category(70, QStringLiteral("Rent"), 0, 7),
            counts(c.count, c.other));
        // Home lies in book 7 in both cases, so it is the book argument, not the category's own
        // book id, that makes a choice count as a move to another book. For `None` the page stays
        // without a replacement.
        if (c.choice != None)
            page.choose(FakeCategoryService::category(71, QStringLiteral("Home"), 0, 7),
                bookOf(c.choice == SameBook ? 7 : 8));
        EXPECT_EQ(page.countSentence(), QString::fromUtf8(c.countSentence));
        EXPECT_EQ(page.optionSentence(), QString::fromUtf8(c.optionSentence));
        // This depends on the choice alone: with 0 own and 4 other bills it is still true for book
        // 8, even though the sentence then says that the category cannot be deleted.
        EXPECT_EQ(page.movesToNewBook(), c.choice == OtherBook);
    }

    // The static form takes the numbers directly, so the singular can be checked without a page: 1
    // gives "1 bill" where the table's 3 gives "3 bills".
    EXPECT_EQ(CategoryDeleteCheckPresenter::countSentence(1, 0),
        "There are already 1 bill under this category, ");
    // Switches the texts for the rest of the test, so the English checks have to come before it.
    const TextsLanguageScope chinese(TextsLanguageScope::chinese());
    EXPECT_EQ(CategoryDeleteCheckPresenter::countSentence(2, 5),
        "此分类下已有 2 笔你的账单，5 笔其他成员的账单");
    EXPECT_EQ(CategoryDeleteCheckPresenter::countSentence(1, 0), "此分类下已有 1 笔账单，");
    EXPECT_EQ(CategoryDeleteCheckPresenter::optionSentence(3, 0, false, "Rent", "Home"),
        "会将【 Rent 】中的所有账单都迁移到【 Home 】中");
}

class CategoryDeleteCheckTest : public CategoryTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the rows below are written through the fixture's
        // database.
        CategoryTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        // Rent and Home share book 7 and Housing lies in book 8, which gives the tests a
        // replacement in the same book and one in another. The server is given Rent alone, the
        // category to be deleted.
        store({ cat(70, "Rent", 0, 7), cat(71, "Home", 0, 7), cat(80, "Housing", 0, 8) });
        server.add(cat(70, "Rent", 0, 7));
        // One bill of the user and one of another member, both in Rent, matching the counts(1, 1)
        // that `page` passes on.
        storeBill(1, "u1", 7, 70);
        storeBill(2, "u2", 7, 70);
    }

    // Reads category 70 back from the database and dereferences the result at once, so it must be
    // called while that row is still stored.
    CategoryDeleteCheckPresenter page()
    {
        return CategoryDeleteCheckPresenter(dbp(), QStringLiteral("u1"), UserSession::app(),
            *CategoryDao(dbp()).findById(70), counts(1, 1));
    }
};

TEST_F(CategoryDeleteCheckTest, PickerOffersEveryBookButNotTheDeletedCategory)
{
    const ChooseCategoryArgs args = page().pickerArgs();
    EXPECT_EQ(args.bookId, 7);
    EXPECT_TRUE(args.canChangeBook);
    EXPECT_EQ(args.excludeIds, QList<qint64> { 70 });
    EXPECT_EQ(args.mode, ChooseCategoryPresenter::kModeWithSubs);
}

TEST_F(CategoryDeleteCheckTest, DeleteNeedsAReplacement)
{
    // The recorder is created before the delete so that it is already listening when an event
    // could be sent.
    EventRecorder events({ QString(kEventCategoryDelete) });
    CategoryDeleteCheckPresenter p = page();
    EXPECT_FALSE(await(p.deleteCategory()));
    EXPECT_EQ(api.toasts.messages(), QStringList { "Please select a new category for the bills." });
    // A missing replacement is caught locally: the user gets a toast, and the server hears
    // nothing.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/deletev2")), 0);
    EXPECT_TRUE(events.texts().isEmpty());
}

TEST_F(CategoryDeleteCheckTest, DeleteIntoAnotherBookMovesTheUsersBillsThere)
{
    EventRecorder events({ QString(kEventCategoryDelete), QString(kEventBillMainRefreshLocal) });
    CategoryDeleteCheckPresenter p = page();
    p.choose(*CategoryDao(dbp()).findById(80), bookOf(8));

    EXPECT_TRUE(await(p.deleteCategory()));

    EXPECT_EQ(api.service.lastRequest(QStringLiteral("category/deletev2"))
                  ->field(QStringLiteral("newcateid")),
        "80");
    // Bill 1 belongs to u1 and changes both category and book, from 70@7 to 80@8. Bill 2 belongs
    // to u2 and stays at 70@7, although category 70 is gone by then.
    EXPECT_EQ(bills(), (QStringList { "1:80@8", "2:70@7" }));
    EXPECT_EQ(events.texts(), (QStringList { "bill.main_refresh_local", "category.delete=70,0" }));
    EXPECT_FALSE(p.deleting.get());
}

TEST_F(CategoryDeleteCheckTest, RefusedDeleteKeepsTheChoice)
{
    // A refusal by the server, as opposed to the local check for a replacement: the request is
    // sent and answered with an error.
    server.failWith(QStringLiteral("category/deletev2"), 400, QStringLiteral("In use"));
    EventRecorder events({ QString(kEventCategoryDelete) });
    CategoryDeleteCheckPresenter p = page();
    p.choose(*CategoryDao(dbp()).findById(71), bookOf(7));

    EXPECT_FALSE(await(p.deleteCategory()));

    // The chosen category survives the failure, so the user can try again without picking it anew;
    // `deleting` has to fall back to false for the same reason.
    EXPECT_EQ(p.replacement.get()->id, 71);
    EXPECT_FALSE(p.deleting.get());
    EXPECT_TRUE(CategoryDao(dbp()).findById(70));
    // Neither bill has moved, not even the user's own: local rows are left alone when the server
    // says no.
    EXPECT_EQ(bills(), (QStringList { "1:70@7", "2:70@7" }));
    EXPECT_TRUE(events.texts().isEmpty());
    EXPECT_EQ(api.toasts.messages(), QStringList { "In use" });
}
