// The deletion check page: what it tells before and after a replacement is chosen (in this book
// or another), and the delete behind the confirmation code.

#include "base/book/user_session.h"
#include "base/category/category_delete_check_presenter.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_names.h"
#include "gui/category/category_delete_check_page.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/dialog_text_field.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"

#include "category_gui_fixture.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

class CategoryDeleteCheckPageTest : public CategoryWindowTest
{
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        Book family(7, QStringLiteral("u1"), QStringLiteral("Family"));
        BookDao(dbp()).saveAll(
            QList<Book> { family, Book(8, QStringLiteral("u1"), QStringLiteral("Trip")) });
        // Lunch is the category to delete, Rent a replacement in the same book and Hotel one in
        // book 8. Food is Lunch's parent.
        const QList<Category> rows { cat(1, "Food", 0, 7), cat(11, "Lunch", 0, 7, 1),
            cat(2, "Rent", 0, 7, -1, "u1", 1), cat(80, "Hotel", 0, 8) };
        store(rows);
        // The fake server gets the same rows as the table, so a delete can be checked on both
        // sides.
        for (const Category &row : rows)
            server.add(row);
    }

    CategoryDeleteCheckPage *open(int count, int other)
    {
        // The row must still be in the table, as the result of the lookup is used without a check.
        // The two counts are handed straight to the page, the user's own bills first, so no check
        // request is needed.
        const Category lunch = *CategoryDao(dbp()).findById(11);
        auto *page = new CategoryDeleteCheckPage(lunch, DeleteCategoryCheckResult { count, other },
            UserSession::app(), dbp(), QStringLiteral("u1"));
        nav->push(page);
        QCoreApplication::processEvents();
        return page;
    }

    // Opens the replacement's picker, switches it to `book` when given, and taps `name`.
    void pick(CategoryDeleteCheckPage *page, const QString &name, std::optional<qint64> book = {})
    {
        QTest::mouseClick(
            page->replacementRow(), Qt::LeftButton, {}, page->replacementRow()->rect().center());
        // The cast gives null when something else is on top. A failing ASSERT in here ends only
        // pick(), and the calling test carries on with its next line.
        auto *picker = qobject_cast<ChooseCategorySheetWidget *>(nav->top());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(spinUntil([picker] { return !picker->isLoading(); }));
        // Changing the book loads the list anew, so the second wait keeps the search from running
        // over the items of the former book.
        if (book) {
            picker->chooseBook(*BookDao(dbp()).findById(*book));
            ASSERT_TRUE(spinUntil([picker] { return !picker->isLoading(); }));
        }
        // Stays at -1 when no item has the name; with equal names the last one wins. The position
        // in items() is also the row in the picker's model.
        int at = -1;
        for (int i = 0; i < picker->items().size(); ++i) {
            if (picker->items().at(i).name == name)
                at = i;
        }
        ASSERT_GE(at, 0) << name.toStdString();
        QTest::mouseClick(picker->listView()->viewport(), Qt::LeftButton, {},
            picker->listView()->visualRect(picker->model()->index(at, 0)).center());
        ASSERT_EQ(nav->top(), page); // the picker closed
    }

    RecordingToasts toasts;
};

TEST_F(CategoryDeleteCheckPageTest, TellsWhatHappensAndOffersTheDeleteOnlyAfterAChoice)
{
    CategoryDeleteCheckPage *page = open(2, 5);
    EXPECT_EQ(page->appBar()->title(), "Delete Category");
    EXPECT_EQ(page->replacementLabel()->text(), "Not selected");
    EXPECT_EQ(
        page->countLabel()->text(), "- There are already 2 of your bills, 5 of others' bills");
    EXPECT_EQ(page->optionLabel()->text(),
        "- If you want to delete the Lunch category, please choose a new category for these "
        "bills.");
    EXPECT_FALSE(page->deleteButton()->isVisibleTo(page));
    EXPECT_FALSE(page->newBookLabel()->isVisibleTo(page));

    // The picker leaves out the deleted category; a choice in the same book moves all bills.
    pick(page, "Rent");
    EXPECT_EQ(page->replacementLabel()->text(), "Rent");
    EXPECT_FALSE(page->bookLabel()->isVisibleTo(page));
    EXPECT_EQ(page->optionLabel()->text(), "- All bills in Lunch will be moved to Rent");
    EXPECT_TRUE(page->deleteButton()->isVisibleTo(page));
    EXPECT_EQ(page->deleteButton()->text(), "Confirm to Delete");

    // Another book: only the user's bills go, and the page says where.
    pick(page, "Hotel", 8);
    EXPECT_EQ(page->replacementLabel()->text(), "Hotel");
    EXPECT_TRUE(page->bookLabel()->isVisibleTo(page));
    EXPECT_EQ(page->bookLabel()->text(), "Books: Trip");
    EXPECT_EQ(page->newBookLabel()->text(), "- The bills will be moved to a new book");
    EXPECT_TRUE(page->newBookLabel()->isVisibleTo(page));
    EXPECT_TRUE(page->optionLabel()->text().endsWith("while others' bills will remain unchanged."));
    // Choosing a replacement, even twice, sends nothing; the request belongs to the confirmation
    // code.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/deletev2")), 0);
}

TEST_F(CategoryDeleteCheckPageTest, DeletesOnlyWithTheRightCodeAndStaysWhenRefused)
{
    // Starts recording before the page opens, so the empty list after the refusal covers the whole
    // course up to then.
    EventRecorder events({ QString(kEventCategoryDelete) });
    QPointer<CategoryDeleteCheckPage> page = open(3, 0);
    pick(page, "Rent");

    // A wrong code: the dialog stays, nothing is sent.
    page->deleteButton()->click();
    auto *dialog = top<ConfirmCodeDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith(
        "Please be cautious, this operation is irreversible. If you are sure to proceed, "));
    dialog->field()->setPlainText(QStringLiteral("0000")); // codes run from 1000
    dialog->confirmButton()->click();
    // The same dialog object must still be on top, so the right code can be typed into it below.
    EXPECT_EQ(top<ConfirmCodeDialog>(), dialog);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/deletev2")), 0);

    // The right code, but the server refuses: the page keeps its choice.
    server.deleteAnswer = 0;
    dialog->field()->setPlainText(dialog->code());
    dialog->confirmButton()->click();
    // First the request has to reach the server, then the page has to be on top again; only after
    // both has the refusal been handled.
    ASSERT_TRUE(spinUntil(
        [this] { return api.service.requestCount(QStringLiteral("category/deletev2")) == 1; }));
    ASSERT_TRUE(spinUntil([this, &page] { return nav->top() == page; }));
    // A refusal must leave no trace: the button is idle again, no event was sent and Lunch is
    // still in the table.
    EXPECT_FALSE(page->deleteButton()->isLoading());
    EXPECT_EQ(page->replacementLabel()->text(), "Rent");
    EXPECT_TRUE(events.texts().isEmpty());
    EXPECT_TRUE(CategoryDao(dbp()).findById(11).has_value());

    // Accepted: announced, stored, closed.
    server.deleteAnswer = 1;
    page->deleteButton()->click();
    // The dialog of the first try is gone, so both the pointer and the code are taken from the new
    // one.
    dialog = top<ConfirmCodeDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setPlainText(dialog->code());
    dialog->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    // Exactly one event in spite of two tries, and it starts with the id of the deleted category,
    // 11.
    EXPECT_EQ(events.texts(), QStringList { "category.delete=11,0" });
    EXPECT_FALSE(CategoryDao(dbp()).findById(11).has_value());
    EXPECT_FALSE(server.find(11).has_value());
}
