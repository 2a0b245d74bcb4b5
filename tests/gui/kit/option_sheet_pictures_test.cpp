// The option sheets whose every row shows a picture from the server, opened offline: the book
// editor's display modes and the repeat task editor's ends. Their pictures fail together, so each
// row leaves out its box and its texts start at the row's left margin.

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "gui/book/book_submit_page.h"
#include "gui/cycle/repeat_task_submit_page.h"
#include "gui/kit/list_sheet_model.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/simple_option_list_sheet.h"

#include "support/fake_api.h"
#include "support/fake_book_service.h"
#include "support/fake_repeat_task_service.h"
#include "support/kit_fixture.h"
#include "support/option_sheet_rows.h"

#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace option_sheet_pictures_test {
namespace {

class OptionSheetPicturesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("sheets.db")), QString());
        BookManager::bookManager().setDatabase(db.get());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookManager::bookManager().init();
        User user;
        user.id = QStringLiteral("u1");
        session.setUser(user);
    }
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        spinUntil([] { return NetworkImageFetcher::pendingFetches() == 0; }, 5000);
        KitWindowTest::TearDown();
        api.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeApi api;
    FakeBookService books { api.service };
    FakeRepeatTaskService tasks { api.service };
    FixedUserSession session;
};

} // namespace

// Every address off this machine is refused here, as offline.
TEST_F(OptionSheetPicturesTest, SheetsOfServerPicturesLeaveOutTheBoxesOfThoseThatFail)
{
    struct Case
    {
        const char *sheet;
        // Pushes the editor and opens its sheet.
        std::function<void()> open;
    };
    const QList<Case> cases {
        { "book display mode",
            [this] {
                auto *page = new BookSubmitPage(nullptr, UserSession::app(), db.get());
                nav->push(page);
                page->openModeSheet();
            } },
        { "repeat task end",
            [this] {
                auto *page = new RepeatTaskSubmitPage(std::nullopt, session, db.get());
                nav->push(page);
                for (ListTileWithLongTrailing *row :
                    page->findChildren<ListTileWithLongTrailing *>()) {
                    if (row->titleLabel()->text() == S::current().repeattask_end()) {
                        QTest::mouseClick(row, Qt::LeftButton);
                        return;
                    }
                }
                ADD_FAILURE() << "no end row";
            } },
    };
    nav->resize(360, 740);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        c.open();
        ASSERT_TRUE(spinUntil([this] { return top<SimpleOptionListSheet>() != nullptr; }));
        auto *sheet = top<SimpleOptionListSheet>();
        expectRowsStartAtTheMargin(sheet, nav, 3);
        nav->pop(); // the sheet
        nav->pop(); // the editor
        flushDeletes();
    }
}

} // namespace option_sheet_pictures_test
