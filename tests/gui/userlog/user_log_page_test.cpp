// The user log page: its lines of the signed-in user, newest first, chips of their tags, a tap
// copying a line, and the empty hint.
#include "gui/userlog/user_log_page.h"

#include "base/book/user_session.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_log_dao.h"
#include "base/userlog/user_log_presenter.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/empty_list_hint_widget.h"

#include "support/kit_fixture.h"
#include "support/tab_walk.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QListView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shows the log page over a real database in a temporary folder and follows it from load to
// filter, focus and copy. Lines are written through the DAO or by SQL, the page loads those of the
// session's user, and its chips narrow the list by tag. Loading ends some time after a press, so
// the test waits for the load state together with the expected rows, then lets posted events run
// before it looks at the chips.
User logUser(const char *id)
{
    User user;
    user.id = QString::fromLatin1(id);
    return user;
}

// The session is a fixed one whose user the test sets itself, before a page is opened with it.
class UserLogPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("log.db")), QString());
    }
    template<typename T> T *open(T *page)
    {
        nav->push(page);
        settle();
        return page;
    }
    static void settle()
    {
        // Handling one event can post others, so the queue is worked through several times.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Declared before db, so it is destroyed after it: the database is closed before its folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

TEST_F(UserLogPageTest, ChipsOtherUsersAndCopy)
{
    session.setUser(logUser("u1"));
    UserLogDao logs(db.get());
    const auto line
        = [&](qint64 id, const char *user, qint64 time, const char *tag, const char *message) {
              UserLog log;
              log.logid = id;
              log.userid = QString::fromLatin1(user);
              log.time = time;
              log.tag = QString::fromLatin1(tag);
              log.message = QString::fromUtf8(message);
              logs.insertLog(log);
          };
    line(1, "u1", 1000, "", "untagged");
    line(2, "u1", 3000, "ClearBook", "book cleared");
    line(3, "u1", 2000, "SwitchLocation", "region changed");
    line(4, "u1", 4000, "ClearBook", "second clear");
    // User u2 and the signed-out line have the latest times and a tag of their own. Neither may
    // show, which leaves four rows and no "#AssetDelete" chip.
    line(5, "u2", 5000, "AssetDelete", "another user");
    line(6, "", 6000, "AssetDelete", "signed out");

    auto *page = open(new UserLogPage(session, db.get()));
    const auto loaded = [page] { return page->presenter()->loadState().get().isLoaded(); };
    ASSERT_TRUE(spinUntil(loaded));
    settle();
    const auto chipTexts = [page] {
        QStringList texts;
        // A star marks the chosen chip, so one comparison covers the texts, their order and the
        // choice.
        for (NXChoiceChip *chip : page->chips())
            texts << chip->text() + (chip->isMarked() ? "*" : "");
        return texts;
    };
    EXPECT_EQ(page->model()->rowCount(), 4);
    EXPECT_EQ(page->model()->logs().first().message, "second clear");
    EXPECT_TRUE(page->chipsBox()->isVisibleTo(page));
    EXPECT_EQ(chipTexts(), (QStringList { "#All*", "#ClearBook", "#SwitchLocation" }));

    page->chips()[1]->click();
    // The load state may still be that of the list before the press, so the row count is waited
    // for as well.
    ASSERT_TRUE(spinUntil([&] { return loaded() && page->model()->rowCount() == 2; }));
    settle();
    // The chips follow the lines shown: with the filter on, "#SwitchLocation" is gone, and "#All"
    // leads back.
    EXPECT_EQ(chipTexts(), (QStringList { "#All", "#ClearBook*" }));
    page->chips()[0]->click();
    ASSERT_TRUE(spinUntil([&] { return loaded() && page->model()->rowCount() == 4; }));
    settle();
    EXPECT_EQ(chipTexts().size(), 3);

    // By the keys: the chip chosen by Space keeps them as the chips are made anew.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    for (const int chosen : { 1, 0 }) {
        SCOPED_TRACE(chosen);
        page->chips()[chosen]->setFocus(Qt::TabFocusReason);
        // The chips are replaced after the press, so the chosen one is found again by its text and
        // not by its pointer.
        const QString text = page->chips()[chosen]->text();
        QTest::keyClick(page->chips()[chosen], Qt::Key_Space);
        ASSERT_TRUE(spinUntil([&] { return loaded() && chipTexts().contains(text + "*"); }));
        settle();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        auto *holder = qobject_cast<NXChoiceChip *>(QApplication::focusWidget());
        ASSERT_NE(holder, nullptr) << tabStopName(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(holder->text(), text);
        EXPECT_TRUE(holder->isMarked());
    }

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The loop above ended on "#All", so rows count through the full list: times 4000, 3000 and
    // then 2000, which is "region changed".
    page->tapLine(2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "region changed");
    // The two times differ by 999 ms within one second, so equal texts mean that milliseconds are
    // not shown.
    EXPECT_EQ(
        UserLogItemDelegate::timeText(1710000000999), UserLogItemDelegate::timeText(1710000000000));

    // Without tagged lines no chips show; with no lines at all, the empty hint.
    db->execute("UPDATE user_log SET tag=''");
    nav->pop();
    page = open(new UserLogPage(session, db.get()));
    ASSERT_TRUE(spinUntil(loaded));
    settle();
    EXPECT_FALSE(page->chipsBox()->isVisibleTo(page));
    EXPECT_TRUE(page->listView()->isVisibleTo(page));
    db->execute("DELETE FROM user_log");
    nav->pop();
    page = open(new UserLogPage(session, db.get()));
    ASSERT_TRUE(spinUntil(loaded));
    settle();
    EXPECT_TRUE(page->emptyHint()->isVisibleTo(page));
    EXPECT_FALSE(page->listView()->isVisibleTo(page));
}

} // namespace
