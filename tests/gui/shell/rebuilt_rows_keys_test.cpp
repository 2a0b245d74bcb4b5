// The keys on a list that makes its rows anew (a reload, a sync, a filter changed elsewhere):
// they stay on the row of the same record, go to the nearest row left when that record went,
// and a painted list keeps its current row the same way. One table over the lists of the
// accounts, the statistics, the tags, the side menu, the dashboard's budget table and the login
// records.

#include "base/asset/asset_detail_presenter.h"
#include "base/asset/asset_picker_loader.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/tag_dao.h"
#include "base/eventbus/typed_events.h"
#include "base/home/side_menu_rules.h"
#include "base/records/asset.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/login_record.h"
#include "base/records/stat/member_stat.h"
#include "base/records/tag_group.h"
#include "base/records/time_range_statistics.h"
#include "base/records/user_budget.h"
#include "base/tags/tag_refresh.h"
#include "base/user_info/login_record_presenter.h"
#include "gui/asset/asset_detail_page.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/asset_list_page.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/budget/budget_dashboard_views.h"
#include "gui/home/side_menus.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tag_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/statistics/member_pie_chart_wrapper.h"
#include "gui/statistics/stat_bill_sheets.h"
#include "gui/statistics/sub_cate_stat_list_sheet.h"
#include "gui/tags/archive_tag_page.h"
#include "gui/tags/tag_group_with_list_widget.h"
#include "gui/tags/tag_list_page.h"
#include "gui/user_info/login_record_manage_page.h"

#include "support/fake_api.h"
#include "support/fake_sync_service.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/tab_walk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Json = nlohmann::ordered_json;

// One list under the test: its rows stand for the records 1, 2 and 3.
struct ListUnderTest
{
    // Shows the rows of `keys` (in that order), made anew; the list is open after the first call.
    std::function<void(const QList<int> &keys)> show;
    // The row of `key` as it is shown now (a widget list), null for none; a list with a stop
    // after its rows (the tag page's add chip) gives it as key 4.
    std::function<QWidget *(int key)> rowOf {};
    // A painted list instead: its view and the record of its row `row` (0 for none).
    std::function<QAbstractItemView *()> view {};
    // Set together with `view`, while `rowOf` stays empty. The test takes an empty `rowOf` as a
    // sign that there are no row widgets to compare, and `focus` and `held` choose their way by
    // whether `view` is set.
    std::function<int(int row)> keyAt {};
};

// Gives the lists one signed-in user, a database file of their own and a fake service. The store
// functions write the rows first and then, for accounts and bills, send the event that tells an
// open list to read again. `focus` puts the keys on a record and `held` reads back which record
// has them, so the test can speak of records and not of widgets.
class RebuiltRowsKeysTest : public KitWindowTest
{
protected:
    // The base set-up runs first, as the window and navigator it prepares are used further down.
    // The user signed in here, "u1", is the owner written into the stored accounts and tags.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("rows.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        // The stored rows are what the lists show: the service answers nothing of its own.
        for (const char *path : { "asset/list", "account/loginrecords2" }) {
            // A refusal leaves the stored rows as they are, where an answered list could take
            // their place in the middle of a case.
            api.service.on(QString::fromLatin1(path), [](const FakeService::Request &) {
                return FakeService::Reply::error(503, QString());
            });
        }
        nav->activateWindow();
        // Widgets get the keyboard focus only in an active window. Without this wait
        // `QApplication::focusWidget()` could be null and `held` would give 0 whatever the list
        // did.
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    }
    void TearDown() override
    {
        // Requests still under way are let finish while the window, the session and the fake
        // service exist; only then does the base class tear down and the user sign out.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
        api.signOut();
    }

    // The keys to row `key`: its first Tab stop, or the current row of a painted list.
    static void focus(const ListUnderTest &list, int key)
    {
        // A painted list has no widget per row, so the row is chosen through the current index and
        // the view itself takes the focus. If no row stands for `key`, the current index stays as
        // it was, and the caller's check of `held` shows it.
        if (list.view) {
            QAbstractItemView *view = list.view();
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                if (list.keyAt(row) == key)
                    view->setCurrentIndex(view->model()->index(row, 0));
            }
            view->setFocus(Qt::TabFocusReason);
            return;
        }
        // The stop may be the row itself or a control inside it. The assertion below leaves only
        // this function, which is why the test asks `held` again right after calling it.
        const QList<QWidget *> stops = tabStopsAsShown(list.rowOf(key));
        ASSERT_FALSE(stops.isEmpty());
        stops.first()->setFocus(Qt::TabFocusReason);
    }

    // The record whose row holds the keys (the current row of a painted list that holds them),
    // 0 for none.
    static int held(const ListUnderTest &list)
    {
        // Read from the application and not from the list, so focus that has gone to a widget
        // elsewhere is noticed and ends as 0.
        QWidget *holder = QApplication::focusWidget();
        if (list.view) {
            QAbstractItemView *view = list.view();
            // A current row alone is not enough: the view must have the focus too, and the index
            // must be valid before its row is looked up.
            return holder == view && view->currentIndex().isValid()
                ? list.keyAt(view->currentIndex().row())
                : 0;
        }
        // Key 4 comes last, for a list with a stop after its rows. It is reached only when none of
        // the rows 1 to 3 holds the keys.
        for (const int key : { 1, 2, 3, 4 }) {
            QWidget *row = list.rowOf(key);
            // `isAncestorOf` is false for the widget itself, so a row that is its own Tab stop
            // needs the separate comparison.
            if (row && holder && (row == holder || row->isAncestorOf(holder)))
                return key;
        }
        return 0;
    }

    // Fields that must tell accounts apart are derived from the key: account 2 is "Account 2" with
    // 200 in money and 2 as its creation time.
    static Asset account(int key)
    {
        Asset asset(QStringLiteral("u1"));
        asset.assetId = key;
        asset.type = Asset::kTypeMoney;
        asset.stype = 11;
        asset.name = QStringLiteral("Account %1").arg(key);
        asset.money = 100 * key;
        asset.createtime = key;
        return asset;
    }
    // Leaving a key out of `keys` is how an account goes: the lists wait until they show as many
    // rows as there are keys.
    void storeAccounts(const QList<int> &keys)
    {
        QList<Asset> accounts;
        for (const int key : keys)
            accounts << account(key);
        AssetDao(db.get()).savePreviewList(QStringLiteral("u1"), accounts, Asset::kStatusShown);
        // Sent after the save, so a list that reads the database on this event finds the new rows.
        // For an empty `keys` the event still carries an account, number 1.
        AssetEvents::sendSubmitted(accounts.value(0, account(1)));
    }

    // Tags 1 to 3 of the group "Travel", shown (status 1) or archived (2).
    void storeTags(const QList<int> &keys, int status = 1)
    {
        // Key 2 becomes the tag "t2", named "Tag 2", with sort 2 and a creation time of
        // 1600000002. The status goes to each tag alike, so one call stores either shown tags or
        // archived ones.
        Json tags = Json::array();
        for (const int key : keys) {
            tags.push_back(Json { { "id", QStringLiteral("t%1").arg(key).toStdString() },
                { "groupid", "g1" }, { "name", QStringLiteral("Tag %1").arg(key).toStdString() },
                { "sort", key }, { "bookid", nullptr }, { "userid", "u1" }, { "color", "3792fa" },
                { "createtime", 1600000000 + key }, { "updatetime", 1600000000 + key },
                { "status", status } });
        }
        const Json groups = Json::array({ Json { { "id", "g1" }, { "name", "Travel" },
            { "bookid", nullptr }, { "userid", "u1" }, { "sort", 0 }, { "createtime", 1600000000 },
            { "tags", tags } } });
        // The fake service and the database get the same groups, the latter parsed from the same
        // JSON. A page that asks either of them therefore meets the same tags, and a sync cannot
        // bring back one that was left out.
        server.setTagGroups(groups, 1600000100000LL);
        QList<TagGroup> list;
        for (const Json &g : groups)
            list << *TagGroup::fromJson(g);
        TagDao(db.get()).saveAllTags(QStringLiteral("u1"), list);
    }

    // Writes all three bills at each call and marks those not in `keys` as deleted. For `{ 1, 3
    // }`, bill 2 is written again under its id with the deleted status, so it goes from the lists
    // while 1 and 3 stay. The dates are noon on 19, 18 and 17 May 2024 for keys 1, 2 and 3.
    void storeBills(const QList<int> &keys)
    {
        BillDao bills(db.get());
        for (const int key : { 1, 2, 3 }) {
            // Newest first: the keys' order.
            Bill b = billtest::bill(key, localSeconds(2024, 5, 20 - key, 12));
            // These three numbers tie the bills to `family()`, `car()` and `account(1)`. A change
            // to one of them must be made on both sides, or the painted lists find no bills.
            b.bookId = 7;
            b.cateid = 2;
            b.assetid = 1;
            b.money = 10 * key;
            if (!keys.contains(key))
                b.status = Bill::kStatusDeleted;
            bills.insertOrReplace(b);
        }
        // Sent once, after all three writes, so a reload set off by it does not read a
        // half-written set. The bill it carries only announces the change; the stored ones are
        // those written above.
        BillEvents::sendAdded(billtest::bill(keys.value(0, 1), localSeconds(2024, 5, 19, 12)));
    }

    // The category the bills are filed under (id 2, book 7). It is also the parent of the
    // sub-categories in the sub-category sheet.
    static Category car()
    {
        Category c(QStringLiteral("Car"), 0);
        c.id = 2;
        c.userid = QStringLiteral("u1");
        c.bookId = 7;
        return c;
    }
    // The book of the bills, with the id that `storeBills` and `car()` use.
    static Book family()
    {
        Book b;
        b.bookId = 7;
        b.name = QStringLiteral("Family");
        b.userid = QStringLiteral("u1");
        return b;
    }

    // Members are destroyed in reverse order, so the database is closed before its directory is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeApi api;
    // Built on `api.service`, so it has to stay declared after `api`.
    FakeSyncService server { api.service };
};

// Each list: a row holding the keys keeps them as the rows are made anew; with its record gone
// the row after it takes them, with no row after it the one before. Lists whose rows come from
// what opened them (the sub-category sheet) are only made anew from the same records.
TEST_F(RebuiltRowsKeysTest, TheKeysStayOnTheSameRowOrGoToTheNearestOne)
{
    // One list of the table. `open` makes the widgets only when the case's turn comes, so a list
    // still to be tested does not react to the rows stored for another.
    struct Case
    {
        const char *name;
        std::function<ListUnderTest()> open;
        // With false the case ends after the reload of the same records.
        bool recordsGo = true; // whether a reload can drop a record
        // Who takes the keys from the last row when it goes: the row before it, or a stop after
        // the rows.
        int afterLast = 1;
    };
    const QList<Case> cases {
        { "account picker",
            [this] {
                // The sheet is made here but shown by the first `show`, after the accounts are
                // stored, so its first load already finds them. Later calls only store, and the
                // event sent with that makes the open sheet load again.
                auto *sheet = new ChooseAssetSheetWidget({}, UserSession::app(), {}, db.get());
                sheet->setMode(AssetPickerMode::kList);
                ListUnderTest list;
                list.show = [this, sheet](const QList<int> &keys) {
                    if (!sheet->isStarted()) {
                        storeAccounts(keys);
                        showSheet(home, sheet);
                    } else {
                        storeAccounts(keys);
                    }
                    spinUntil([sheet, &keys] {
                        return !sheet->isLoading() && sheet->items().size() == keys.size();
                    });
                };
                // Looked up by object name at each call, since the row widgets are replaced by a
                // reload. Before the sheet has a body there is no row to give.
                list.rowOf = [sheet](int key) {
                    return sheet->body()
                        ? sheet->body()->findChild<QWidget *>(QStringLiteral("asset_%1").arg(key))
                        : nullptr;
                };
                return list;
            } },
        { "account page",
            [this] {
                auto *page = new AssetListPage(UserSession::app(), db.get());
                ListUnderTest list;
                // The rows are collected afresh at each call; a list kept from before a reload
                // would point to widgets that are gone.
                const auto rows = [page] {
                    return page->listContent()
                        ? page->listContent()->findChildren<AssetItemWidget *>()
                        : QList<AssetItemWidget *>();
                };
                list.show = [this, page, rows](const QList<int> &keys) {
                    storeAccounts(keys);
                    if (!page->isStarted())
                        nav->push(page);
                    // The stored accounts and the row widgets are compared by number: after `{ 1,
                    // 3 }` the wait ends at two rows.
                    spinUntil([&] { return rows().size() == keys.size(); });
                };
                list.rowOf = [rows](int key) -> QWidget * {
                    for (AssetItemWidget *row : rows()) {
                        if (row->asset().assetId == key)
                            return row;
                    }
                    return nullptr;
                };
                return list;
            } },
        { "side menu",
            [this] {
                auto *menu = new PcLeftSide(false, UserSession::app());
                nav->push(menu);
                // The place in this list is the key less one: key 1 is the bills entry, 2 the
                // assets and 3 the budgets.
                const QStringList pages { side_menu::kBills, side_menu::kAssets,
                    side_menu::kBudgets };
                ListUnderTest list;
                // The counter sits behind a shared pointer because the lambda's own captures are
                // constant when it is called, and copies of the function must go on with one
                // count. The first `{ 1, 2, 3 }` sets three entries and the second sets four, so
                // the same records still count as a change.
                list.show = [menu, pages, turn = std::make_shared<int>(0)](const QList<int> &keys) {
                    QStringList shown;
                    for (const int key : keys)
                        shown << pages.at(key - 1);
                    // The menu is made anew only when its entries change: every other turn
                    // with one more at the end.
                    if ((*turn)++ % 2 == 1)
                        shown << side_menu::kSettings;
                    menu->state().keys.set(shown);
                };
                list.rowOf
                    = [menu, pages](int key) -> QWidget * { return menu->item(pages.at(key - 1)); };
                return list;
            } },
        { "member pie",
            [this] {
                auto *card = new MemberPieChartWrapper({});
                card->resize(800, 600);
                nav->push(card);
                ListUnderTest list;
                // The result is handed straight to the card, so there is no load to wait for. Key
                // 2 becomes member "m2" with 200 spent, and `rowOf` asks for the row by that same
                // id.
                list.show = [card](const QList<int> &keys) {
                    TimeRangeStatistics result;
                    QList<MemberStat> members;
                    for (const int key : keys) {
                        MemberStat member(
                            QStringLiteral("m%1").arg(key), QStringLiteral("Member %1").arg(key));
                        member.statSet.pureSpend = 100 * key;
                        members << member;
                    }
                    result.memberStats = members;
                    card->setResult(result, QStringLiteral("\u00a5"));
                };
                list.rowOf
                    = [card](int key) { return card->memberRow(QStringLiteral("m%1").arg(key)); };
                return list;
            } },
        { "tag page",
            [this] {
                auto *page = new TagListPage(UserSession::app(), db.get());
                ListUnderTest list;
                const auto chip = [page](int key) -> QWidget * {
                    for (TagGroupWithListWidget *card : page->groupCards()) {
                        // The add chip of group "g1" stands in as key 4. Once tag 3 goes and only
                        // tag 1 is left, the chip after the tags takes the keys, which is why this
                        // case ends with 4 and not with 1.
                        if (key == 4 && card->group().id == QStringLiteral("g1"))
                            return card->addChip();
                        for (QWidget *c : card->chips()) {
                            if (static_cast<TagWidget *>(c)->tag().id
                                == QStringLiteral("t%1").arg(key))
                                return c;
                        }
                    }
                    return nullptr;
                };
                list.show = [this, page, chip](const QList<int> &keys) {
                    // The chip of the last key as it was before the reload, null on the first
                    // call. The guarded pointer turns null when that chip is deleted, so a new
                    // chip made at the same address is not taken for the old one.
                    const QPointer<QWidget> last = chip(keys.last());
                    storeTags(keys);
                    if (!page->isStarted())
                        nav->push(page);
                    else
                        refreshTagListProvider().set(refreshTagListProvider().get() + 1);
                    // The number of chips alone would not do: on the second `{ 1, 2, 3 }` it is
                    // three before the reload as well. The wait therefore also asks for a last
                    // chip that is not the old one.
                    spinUntil([&] {
                        qsizetype chips = 0;
                        for (TagGroupWithListWidget *card : page->groupCards())
                            chips += card->chips().size();
                        return chips == keys.size() && chip(keys.last())
                            && chip(keys.last()) != last;
                    });
                };
                list.rowOf = chip;
                return list;
            },
            true, 4 },
        { "login records",
            [this] {
                auto *page = new LoginRecordManagePage(UserSession::app());
                nav->push(page);
                // The service's refusal first: the rows below are set as a load would set them.
                EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
                // Lets whatever the ended request has queued run now, so it cannot overwrite the
                // records set by `show`.
                QCoreApplication::processEvents();
                ListUnderTest list;
                list.show = [page, turn = std::make_shared<int>(0)](const QList<int> &keys) {
                    // Each load a little later: the same logins, newer times.
                    ++*turn;
                    QList<LoginRecord> records;
                    for (const int key : keys) {
                        LoginRecord record;
                        record.id = key;
                        // Record 2 has the time 1700000062 on the first turn and 1700000122 on the
                        // second. The id stays while the value differs, so setting the same logins
                        // is still a change.
                        record.time = 1700000000 + key + *turn * 60;
                        record.deviceid = QStringLiteral("device%1").arg(key);
                        record.name = QStringLiteral("Laptop %1").arg(key);
                        records << record;
                    }
                    page->presenter()->records.set(records);
                };
                // The rows carry no key of their own here: row `i` stands for record `i`. Before
                // any records are set there is nothing to search, and `value` gives null if the
                // page has fewer rows than records.
                list.rowOf = [page](int key) -> QWidget * {
                    const auto &records = page->presenter()->records.get();
                    for (qsizetype i = 0; records && i < records->size(); ++i) {
                        if (records->at(i).id == key)
                            return page->rows().value(i);
                    }
                    return nullptr;
                };
                return list;
            } },
        { "archived tags page",
            [this] {
                auto *page = new ArchiveTagPage(UserSession::app(), db.get());
                ListUnderTest list;
                const auto chip = [page](int key) -> QWidget * {
                    for (TagGroupWithListWidget *card : page->groupCards()) {
                        for (QWidget *c : card->chips()) {
                            if (static_cast<TagWidget *>(c)->tag().id
                                == QStringLiteral("t%1").arg(key))
                                return c;
                        }
                    }
                    return nullptr;
                };
                // Works like the tag page, with status 2 and the archive's own refresh counter.
                // The tags are stored before the counter goes up, since the page reads them in
                // answer to it.
                list.show = [this, page, chip](const QList<int> &keys) {
                    const QPointer<QWidget> last = chip(keys.last());
                    storeTags(keys, 2);
                    if (!page->isStarted())
                        nav->push(page);
                    else
                        refreshArchiveTagProvider().set(refreshArchiveTagProvider().get() + 1);
                    // A new chip for the last key is sign enough of a rebuild. For `{ 1, 3 }` that
                    // is a chip for tag 3 other than the one shown before.
                    spinUntil([&] { return chip(keys.last()) && chip(keys.last()) != last; });
                };
                list.rowOf = chip;
                return list;
            } },
        { "account detail (painted)",
            [this] {
                // The account the page opens on is stored first; the bills of `storeBills` belong
                // to it through its id, 1.
                storeAccounts({ 1 });
                auto *page = new AssetDetailPage(account(1), UserSession::app(), db.get());
                ListUnderTest list;
                list.show = [this, page](const QList<int> &keys) {
                    // The page reads once as it is made, and again after each bill event.
                    const int loads = page->isStarted() ? page->presenter()->loadCount() : 0;
                    storeBills(keys);
                    if (!page->isStarted())
                        nav->push(page);
                    // The count was taken before the bills were written, so only a load begun
                    // since then ends the wait, and only once it has finished. The number of rows
                    // would not tell a reload of the same three bills from no reload.
                    spinUntil([page, loads] {
                        return page->presenter()->loadCount() > loads
                            && !page->presenter()->loading();
                    });
                };
                list.view = [page] { return page->listView(); };
                // Rows without a bill give 0, which is no key, so `focus` passes over them.
                list.keyAt = [page](int row) {
                    const Bill *bill = page->model()->billAt(row);
                    return bill ? int(bill->id) : 0;
                };
                return list;
            } },
        { "dashboard budget table",
            [this] {
                auto *table = new BudgetCategoryListTableWidget([](const UserBudget &) {});
                table->resize(800, 300);
                nav->push(table);
                ListUnderTest list;
                list.show = [table](const QList<int> &keys) {
                    const DateFilter may = DateFilter::create(2024, 5);
                    // The budget for the whole month has the id 100, well away from the keys 1 to
                    // 3, so it cannot be mistaken for one of the rows under test.
                    UserBudget full = UserBudget::newFullBudget(may, 7, QStringLiteral("u1"), 3000);
                    full.budgetId = 100;
                    QList<UserBudget> budgets { full };
                    for (const int key : keys) {
                        Category category(QStringLiteral("Category %1").arg(key), 0);
                        category.id = key;
                        UserBudget budget = UserBudget::newCategoryBudget(QStringLiteral("u1"), 7,
                            UserBudget::kTypeMonth, UserBudget::buildTypeInfo(may), 100 * key,
                            category, 10 * key, key);
                        // Budget and category share the key as their id, so `rowStop(key)` means
                        // the same row by either of them.
                        budget.budgetId = key;
                        budgets << budget;
                    }
                    BudgetSetV2 set(7, QStringLiteral("u1"));
                    set.refresh(budgets, may);
                    table->showSet(set);
                };
                list.rowOf = [table](int key) { return table->rowStop(key); };
                return list;
            } },
        { "sub-category sheet",
            [this] {
                CategoryStat entry(car());
                QList<CategoryStat> subs;
                for (const int key : { 1, 2, 3 }) {
                    Category sub(QStringLiteral("Sub %1").arg(key), 0);
                    // Keys 1 to 3 become the ids 21 to 23, apart from the parent's id 2; `rowOf`
                    // adds the same 20 when it looks for a row.
                    sub.id = 20 + key;
                    sub.parentId = 2;
                    CategoryStat stat(sub);
                    stat.statSet.pureSpend = 400 - 100 * key; // largest first: the keys' order
                    subs << stat;
                }
                entry.subList = subs;
                // The sum of the sub-categories: 300 + 200 + 100.
                entry.statSet.pureSpend = 600;
                auto *sheet = new SubCateStatListSheet(
                    entry, 0, [](const CategoryStat &, int) {}, std::nullopt);
                ListUnderTest list;
                // The keys are ignored, as the rows come from the entry given to the sheet. That
                // is why this case has `recordsGo` false and the wait expects three rows each
                // time.
                list.show = [this, sheet](const QList<int> &) {
                    const quint64 loads = sheet->loadsStarted();
                    if (!sheet->isStarted())
                        showSheet(home, sheet);
                    else
                        sheet->loadData();
                    spinUntil([sheet, loads] {
                        return sheet->loadsStarted() > loads && sheet->rows().size() == 3;
                    });
                };
                list.rowOf = [sheet](int key) -> QWidget * {
                    for (CategoryStatWidget *row : sheet->rows()) {
                        if (row->entry().cateName && row->entry().cateName->id == 20 + key)
                            return row;
                    }
                    return nullptr;
                };
                return list;
            },
            false },
        { "bills of a category (painted)",
            [this] {
                CategoryDao(db.get()).insertOrReplace(car());
                // The filter has to let the stored bills through: May 2024 covers 17 to 19 May,
                // and book 7 and category 2 are those the bills carry.
                auto *sheet = new BillListByCategorySheet(
                    { .title = QStringLiteral("Car"),
                        .filters = { DateFilter::create(2024, 5), { family() }, {}, std::nullopt },
                        .category = car() },
                    UserSession::app(), db.get());
                ListUnderTest list;
                list.show = [this, sheet](const QList<int> &keys) {
                    // Taken before the bills are stored, as the event sent there may start the
                    // load that the wait below looks for.
                    const quint64 loads = sheet->loadsStarted();
                    storeBills(keys);
                    if (!sheet->isStarted())
                        showSheet(home, sheet);
                    spinUntil([sheet, &keys, loads] {
                        return sheet->loadsStarted() > loads && !sheet->isLoading()
                            && sheet->items().size() == keys.size();
                    });
                };
                list.view = [sheet] { return sheet->billList(); };
                // The view also has rows of other kinds than bills. They give 0, so a current row
                // on one of them does not count as holding a record.
                list.keyAt = [sheet](int row) {
                    const BillListRowData *data = sheet->billList()->billModel()->rowAt(row);
                    return data && data->kind == BillListRowData::Kind::Bill
                        ? int(data->content.bill.id)
                        : 0;
                };
                return list;
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole course for one list: the keys go to record 2 and stay there over a reload,
        // move to 3 when 2 goes, then to `afterLast` when 3 goes as well. Each step starts from
        // where the one before left the keys.
        ListUnderTest list = c.open();
        list.show({ 1, 2, 3 });
        focus(list, 2);
        // An assertion and not an expectation: if the keys never reached row 2, the steps below
        // would prove nothing. It ends the whole test, with the case's name in the trace.
        ASSERT_EQ(held(list), 2);
        // Guarded, because the old row may be deleted by the reload; it then reads as null, and
        // the new row still compares as different.
        QPointer<QWidget> before = list.rowOf ? list.rowOf(2) : nullptr;

        list.show({ 1, 2, 3 });
        // The old rows may only be marked for deletion. Once they are really gone, the focus is
        // where it will stay, so the check does not pass on a row about to vanish.
        flushDeletes();
        EXPECT_EQ(held(list), 2) << tabStopName(QApplication::focusWidget()).toStdString();
        if (list.rowOf) {
            EXPECT_NE(list.rowOf(2), before.data()) << "the row was not made anew";
        }
        if (!c.recordsGo) {
            nav->pop();
            flushDeletes();
            continue;
        }
        // Record 2 goes while holding the keys. Record 3 came after it and takes them, though
        // record 1 is just as near.
        list.show({ 1, 3 });
        flushDeletes();
        EXPECT_EQ(held(list), 3) << tabStopName(QApplication::focusWidget()).toStdString();
        // Record 3 was the last row, so no row after it is left: the keys go back to 1, or on to
        // the stop after the rows where the case says 4.
        list.show({ 1 });
        flushDeletes();
        EXPECT_EQ(held(list), c.afterLast)
            << tabStopName(QApplication::focusWidget()).toStdString();
        // The list is closed and its widgets deleted before the next case opens, so it neither
        // holds the focus nor answers the events that case sends.
        nav->pop();
        flushDeletes();
    }
}

} // namespace
