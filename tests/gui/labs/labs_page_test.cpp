// The labs pages in a window over a database of their own: the rows by sign-in, the frame-rate
// switch driving the window's overlay at once, the route chooser, the proxy dialog refusing a
// port out of range and saving, the unsynchronised bills with the count in the title and their
// reload after a synchronisation and a changed bill (read off the window's thread, shown to no
// one who signed out while they were read; a waiting deletion opens without actions), the user
// log's chips, other users' lines and the copy of a
// line; screenshots of the labs page and the proxy dialog (labs_page_*, with
// NELVOX_SCREENSHOTS_DIR set).

#include "gui/labs/labs_page.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/database/background_reader.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/labs/labs_presenter.h"
#include "base/labs/proxy_settings_state.h"
#include "base/labs/un_sync_bill_list_presenter.h"
#include "base/user_info/location_provider.h"
#include "base/userlog/user_log_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/bill/list/bill_preview_sheet.h"
#include "gui/image/image_location_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/labs/proxy_settings_page.h"
#include "gui/labs/un_sync_bill_list_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/fps_overlay.h"
#include "gui/shell/root_view.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/location_widget.h"
#include "gui/userlog/user_log_page.h"

#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Only the id is set, since the bills are matched to their user by it; the other fields keep the
// defaults of User.
User labsUser(const char *id)
{
    User user;
    user.id = QString::fromLatin1(id);
    return user;
}

// Money and times are derived from the id, so a higher id is a later and dearer bill: id 1 gives
// money 11 and time 1710003600, id 3 gives 13 and 1710010800. The tests that expect an order of
// bills rest on this. An empty user makes a bill that belongs to no account.
Bill labsBill(qint64 id, int status, const char *user, int type = Bill::kTypeSpend)
{
    Bill b;
    b.id = id;
    b.userid = QString::fromLatin1(user);
    b.bookId = -1;
    b.type = type;
    b.money = 10 + id;
    b.status = status;
    b.time = 1710000000 + id * 3600;
    b.createtime = b.time;
    b.updatetime = b.time;
    return b;
}

// Holds what a labs page needs besides its window: a fake service, a database file in a temporary
// directory and a session whose user a test can change while a page is open. A test sets the
// session and fills the database first, then pushes the page with open(), as the pages read both.
class LabsPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as it prepares the window that open() pushes pages on. A
        // failed check of the directory leaves SetUp before a database is opened at a useless
        // path.
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("labs.db")), QString());
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        // The wait comes after the base class has torn down its part, and still inside TearDown:
        // the members, the fake service among them, are destroyed only after this method returns,
        // so a request still running finds them alive.
        FakeApi::waitForRequestsToEnd();
    }
    // Pushes the page and lets the posted events run, then hands the same pointer back, so that a
    // test can make and open a page in one expression.
    template<typename T> T *open(T *page)
    {
        nav->push(page);
        settle();
        return page;
    }
    // Handling one event can post another, hence several rounds rather than one. This doesn't wait
    // for work on another thread: a test that needs the bills from a background read must use
    // spinUntil first, then settle for the widgets to follow.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Joins the texts of every label below the row, nested ones included, so the result can hold
    // the title as well as the value. Callers therefore look for a part of it with contains() and
    // don't compare the whole.
    static QString rowValue(RowSurface *row)
    {
        QStringList texts;
        for (QLabel *label : row->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(QLatin1Char('|'));
    }

    FakeApi api;
    QTemporaryDir dir;
    // Declared after dir, and members are destroyed in reverse order, so the database object goes
    // before the directory that holds its file is removed.
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

TEST_F(LabsPageTest, ResetRowOnlyWhileSignedInAndTheOtherRowsAlways)
{
    for (const bool signedIn : { false, true }) {
        SCOPED_TRACE(signedIn);
        session.setUser(signedIn ? std::optional(labsUser("u1")) : std::nullopt);
        auto *page = open(new LabsPage(session, nullptr, db.get()));
        // row() gives null for a row the page doesn't have, so this one line checks both passes:
        // no reset row when signed out, one when signed in.
        EXPECT_EQ(page->row(LabsPage::Row::Reset) != nullptr, signedIn);
        // A rebuild (a new language) leaves one set of rows on the page.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        settle();
        // Tiles are counted by their title and only while not hidden relative to the page. Rows
        // left over from before the rebuild would show up here as a count of 2, which row() alone
        // couldn't reveal.
        int logRows = 0;
        for (NXListTile *tile : page->findChildren<NXListTile *>())
            logRows += tile->isVisibleTo(page)
                && tile->titleLabel()->text() == S::current().user_log_title();
        EXPECT_EQ(logRows, 1);
        for (const auto row : { LabsPage::Row::Route, LabsPage::Row::Proxy, LabsPage::Row::Fps,
                 LabsPage::Row::UnSyncBills, LabsPage::Row::UserLog })
            EXPECT_NE(page->row(row), nullptr);
        nav->pop();
        settle();
    }
}

// The region row of the open page names the one stored region whoever changes it: its own
// dialog, the sign-in page's guess from a system outside China, the image panel's region sheet
// (which stored the region but left the row on the old name).
TEST_F(LabsPageTest, TheRegionRowNamesTheStoredRegionWhoeverChangesIt)
{
    // A known start: with the mainland stored, the first case below, which goes overseas, is a
    // real change.
    LocationChoice::choose(false);
    auto *page = open(new LabsPage(session, nullptr, db.get()));
    // Looks the row up afresh at each call, because a pointer kept from before a change could
    // belong to a row since replaced. With no visible row it returns an empty string, which fails
    // the comparisons.
    const auto shownName = [page] {
        const QList<LocationWidget *> rows = page->findChildren<LocationWidget *>();
        for (LocationWidget *row : rows) {
            if (row->isVisibleTo(page))
                return row->valueText();
        }
        return QString();
    };
    const S &s = S::current();
    EXPECT_EQ(shownName(), s.location_option_china());
    // The expected regions alternate (overseas, mainland, overseas, mainland), so each writer
    // changes the stored value. Two equal regions in a row would let a row that doesn't follow
    // pass unnoticed.
    const struct
    {
        const char *writer;
        std::function<void()> change;
        bool overseas;
    } cases[] = {
        { "the sign-in page's guess",
            [] { LocationChoice::guessLocation(QLocale(QLocale::English, QLocale::UnitedStates)); },
            true },
        { "the image panel's sheet, back to the mainland",
            [this] {
                auto *sheet = new ImageLocationSheet;
                showSheet(home, sheet);
                qobject_cast<QAbstractButton *>(sheet->chinaOption()->card())->click();
            },
            false },
        { "the image panel's sheet, overseas",
            [this] {
                auto *sheet = new ImageLocationSheet;
                showSheet(home, sheet);
                qobject_cast<QAbstractButton *>(sheet->overseasOption()->card())->click();
            },
            true },
        { "the row's own choice", [] { LocationChoice::choose(false); }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.writer);
        c.change();
        settle();
        EXPECT_EQ(ImageHostConfig::isOverseas(), c.overseas);
        // Compared twice: with the name the configuration gives for the stored region, then with
        // the text expected for this case, so a wrong name shared by the row and the configuration
        // is caught too.
        EXPECT_EQ(shownName(), ImageHostConfig::getLocationName());
        EXPECT_EQ(
            shownName(), c.overseas ? s.location_option_overseas() : s.location_option_china());
    }
}

TEST_F(LabsPageTest, TheHintsAndTheRegionRowKeepTheirStylesAcrossAThemeChange)
{
    auto *page = open(new LabsPage(session, nullptr, db.get()));
    // The new theme's style sheet polishes every label anew.
    AppTheme::instance().apply(AppTheme::build(true));
    settle();
    // Taken after the dark theme is applied, so the expected colours and sizes below are those of
    // the new theme and not of the one the page was built with.
    const ThemeData &dark = AppTheme::current();
    const auto labelOf = [page](const QString &text) -> QLabel * {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    };
    const struct
    {
        QString text;
        TextStyle style;
    } cases[] = {
        { S::current().location_hint(), dark.bodySmall },
        { S::current().network_route_hint(), dark.bodySmall },
        { S::current().location_title(), dark.bodyMedium },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QLabel *label = labelOf(c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.style.color);
        EXPECT_EQ(label->font().pixelSize(), c.style.pixelSize);
    }
    // The theme object is shared by the whole process, so the light theme is put back for the
    // tests that run after this one.
    AppTheme::instance().apply(AppTheme::build(false));
}

TEST_F(LabsPageTest, TheFrameRateSwitchDrivesTheOverlayAtOnce)
{
    // A root view apart from the navigator's window. It has no overlay while the setting is off,
    // and it must react to the switch on a page that isn't inside it.
    RootView root;
    EXPECT_EQ(root.fpsOverlay(), nullptr);
    auto *page = open(new LabsPage(session, nullptr, db.get()));
    ASSERT_FALSE(page->fpsSwitch()->value());
    QTest::mouseClick(page->fpsSwitch(), Qt::LeftButton);
    settle();
    EXPECT_EQ(KV::getSysInt(QStringLiteral("enable_fps")), 1);
    ASSERT_NE(root.fpsOverlay(), nullptr);
    EXPECT_TRUE(root.fpsOverlay()->isRunning());
    EXPECT_TRUE(page->fpsSwitch()->value());
    // A tap on the row toggles too.
    QTest::mouseClick(page->row(LabsPage::Row::Fps), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_EQ(KV::getSysInt(QStringLiteral("enable_fps")), 0);
    // Switching off stops and hides the overlay but keeps the object, which is why it can still be
    // asked here without a null check.
    EXPECT_FALSE(root.fpsOverlay()->isRunning());
    EXPECT_FALSE(root.fpsOverlay()->isVisibleTo(&root));
    EXPECT_FALSE(page->fpsSwitch()->value());

    // By the keys: the row made anew after the turn keeps them, so a second press turns it back.
    nav->activateWindow();
    // Keyboard focus belongs to the active window; without this wait focusWidget() could be null
    // and the key clicks below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    page->row(LabsPage::Row::Fps)->setFocus(Qt::TabFocusReason);
    for (const bool on : { true, false }) {
        // The focused widget is asked for at each press and not kept, since the row pressed before
        // has been replaced by a new one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(page->fpsSwitch()->value(), on);
        EXPECT_EQ(QApplication::focusWidget(), page->row(LabsPage::Row::Fps));
    }
    // The next Tab goes to the next row, not to the switch that turns with this one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->row(LabsPage::Row::UnSyncBills));
}

TEST_F(LabsPageTest, ChoosingARouteStoresItAndTheRowNamesIt)
{
    auto *page = open(new LabsPage(session, nullptr, db.get()));
    const QList<Host> routes = ServerHostConfig::getSelectHostList();
    ASSERT_GE(routes.size(), 2);
    // The fake service's address is in use: no route of the region has it.
    EXPECT_FALSE(rowValue(page->row(LabsPage::Row::Route)).contains(QStringLiteral("Route")));
    page->showNetworkHost();
    settle();
    QList<NXSimpleDialogOption *> options;
    // The search also finds the cancel button, which is a kind of option. It is left out so that
    // the options can be matched one to one with the routes, the first option standing for the
    // first route.
    for (auto *option : nav->top()->findChildren<NXSimpleDialogOption *>()) {
        if (!qobject_cast<NXSimpleDialogOptionCancel *>(option))
            options << option;
    }
    ASSERT_EQ(options.size(), routes.size());
    options.first()->click();
    settle();
    EXPECT_EQ(ServerHostConfig::getSelectHost(), routes.first().url);
    EXPECT_TRUE(rowValue(page->row(LabsPage::Row::Route)).contains(routes.first().label));
    EXPECT_TRUE(api.toasts.messages().contains(S::current().network_route_switch()));
}

TEST_F(LabsPageTest, TheProxyDialogRefusesAPortOutOfRangeThenSaves)
{
    ServerHostConfig::setServerProxy(QStringLiteral("10.0.0.2:8080"));
    auto *page = open(new LabsPage(session, nullptr, db.get()));
    QTest::mouseClick(page->row(LabsPage::Row::Proxy), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    auto *proxy = qobject_cast<ProxySettingsPage *>(nav->top());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->addressField()->text(), "10.0.0.2");
    EXPECT_EQ(proxy->portField()->text(), "8080");
    // The port field takes digits only, at most five.
    proxy->portField()->clear();
    // The letter is refused, which leaves 700001; the sixth digit no longer fits, so 70000
    // remains. That is five valid digits but above 65535, the highest port, so only the range
    // check in save() can refuse it.
    QTest::keyClicks(proxy->portField(), QStringLiteral("7a00001"));
    EXPECT_EQ(proxy->portField()->text(), "70000");
    proxy->save();
    settle();
    // A refused save leaves the dialog on top with its error shown, and the stored proxy as it
    // was.
    EXPECT_EQ(nav->top(), proxy);
    EXPECT_TRUE(proxy->portError()->isVisibleTo(proxy));
    EXPECT_EQ(proxy->portError()->text(), S::current().proxy_port_range());
    EXPECT_EQ(ServerHostConfig::getServerProxy(), "10.0.0.2:8080");

    proxy->portField()->setText(QStringLiteral("3128"));
    proxy->save();
    settle();
    EXPECT_NE(nav->top(), proxy);
    // Only the port was edited; the address comes from the field filled when the dialog opened, so
    // the two are joined again into one setting.
    EXPECT_EQ(ServerHostConfig::getServerProxy(), "10.0.0.2:3128");
    EXPECT_TRUE(api.toasts.messages().contains(S::current().proxy_save_success()));
}

TEST_F(LabsPageTest, UnsyncedBillsListTheUsersPendingBillsWithTheCountAndReloadAfterASync)
{
    session.setUser(labsUser("u1"));
    // One bill for each reason to be listed or left out. Bills 1 and 2 are the user's changed and
    // deleted ones and 3 has no user: these are listed. Bill 4 is synced, 5 belongs to another
    // user and 6 is of the pack type: these are not.
    BillDao(db.get()).saveAll(QList<Bill> {
        labsBill(1, Bill::kStatusChanged, "u1"),
        labsBill(2, Bill::kStatusDeleted, "u1"),
        labsBill(3, Bill::kStatusChanged, ""),
        labsBill(4, Bill::kStatusSynced, "u1"),
        labsBill(5, Bill::kStatusChanged, "u2"),
        labsBill(6, Bill::kStatusChanged, "u1", Bill::kTypeBaoxiaoPack),
    });
    auto *page = open(new UnSyncBillListPage(session, db.get()));
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->loadState().get().isLoaded(); }));
    settle();
    QList<qint64> ids;
    for (const Bill &b : page->presenter()->list.get()->bills())
        ids << b.id;
    // Newest first: the times grow with the ids, so 3 comes before 2 and 1.
    EXPECT_EQ(ids, (QList<qint64> { 3, 2, 1 }));
    EXPECT_EQ(page->appBar()->title(), S::current().title_un_sync_bills() + " (3)");
    EXPECT_TRUE(page->listView()->isVisibleTo(page));
    EXPECT_FALSE(page->emptyHint()->isVisibleTo(page));

    // Every bill is marked in the table itself, then the event is sent as after a real
    // synchronisation. The page must read again on it and end up empty, with no count in the
    // title.
    db->execute("UPDATE user_bill SET status=1");
    EventBus::eventBus().sendEvent(kEventBillOnSyncSuccess);
    ASSERT_TRUE(spinUntil([page] {
        return page->presenter()->list.get() && page->presenter()->loadState().get().isLoaded();
    }));
    settle();
    EXPECT_EQ(page->appBar()->title(), S::current().title_un_sync_bills());
    EXPECT_FALSE(page->listView()->isVisibleTo(page));
    EXPECT_TRUE(page->emptyHint()->isVisibleTo(page));
}

TEST_F(LabsPageTest, UnsyncedBillsReadWhileTheUserSignsOutAreNotShown)
{
    session.setUser(labsUser("u1"));
    BillDao(db.get()).saveAll(QList<Bill> { labsBill(1, Bill::kStatusChanged, "u1") });
    // Pushed by hand and not with open(): the rounds of settle() could carry the read through to
    // its answer before the user is signed out.
    auto *page = new UnSyncBillListPage(session, db.get());
    EXPECT_TRUE(page->presenter()->offThread());
    nav->push(page);
    // A turn at a time: the read starts on one, its answer is taken on a later one.
    for (int i = 0; i < 100 && BackgroundReader::readsUnderWay() == 0; ++i)
        QCoreApplication::processEvents();
    // Makes sure the case is really met: the read for u1 has begun and its answer has not been
    // taken when the session loses its user on the next line.
    ASSERT_EQ(BackgroundReader::readsUnderWay(), 1);
    session.setUser(std::nullopt);
    ASSERT_TRUE(spinUntil([page] {
        return page->presenter()->list.get() && page->presenter()->loadState().get().isLoaded();
    }));
    settle();
    // Bill 1 is still pending in the database, so an empty list here means that the answer was
    // dropped because of the sign-out, not that nothing was found.
    EXPECT_TRUE(page->presenter()->list.get()->bills().isEmpty());
    EXPECT_EQ(page->appBar()->title(), S::current().title_un_sync_bills());
    EXPECT_FALSE(page->listView()->isVisibleTo(page));
    EXPECT_TRUE(page->emptyHint()->isVisibleTo(page));
}

TEST_F(LabsPageTest, UnsyncedBillsFollowAChangedBillAndAWaitingDeletionOpensWithoutActions)
{
    session.setUser(labsUser("u1"));
    BillDao(db.get()).saveAll(QList<Bill> {
        labsBill(1, Bill::kStatusChanged, "u1"), labsBill(2, Bill::kStatusDeleted, "u1") });
    auto *page = open(new UnSyncBillListPage(session, db.get()));
    const auto loaded = [page] { return page->presenter()->loadState().get().isLoaded(); };
    ASSERT_TRUE(spinUntil(loaded));
    settle();

    // A bill changed (in the editor opened from this page, say): read again, the shown bills
    // staying on screen until the new ones arrive.
    Bill changed = labsBill(1, Bill::kStatusChanged, "u1");
    changed.money = 99;
    BillDao(db.get()).saveAll(QList<Bill> { changed });
    // Kept only to tell the old list from a new one by its address. It must not be dereferenced
    // later, as the presenter may have let go of that list by then.
    const RangeBillListDay *before = page->presenter()->list.get().get();
    BillEvents::sendEdited(changed);
    // Checked before any event is processed: sending the event must neither clear the list nor
    // leave the loaded state, or the page would flicker.
    EXPECT_EQ(page->presenter()->list.get().get(), before);
    EXPECT_TRUE(loaded());
    ASSERT_TRUE(
        spinUntil([page, before] { return page->presenter()->list.get().get() != before; }));
    settle();
    ASSERT_EQ(page->presenter()->list.get()->bills().size(), 2);
    // Bill 1 is the older of the two and so the last. Its money was 11 when first stored, so 99
    // can come only from the second read.
    EXPECT_EQ(page->presenter()->list.get()->bills().last().money, 99);
    EXPECT_TRUE(page->listView()->isVisibleTo(page));

    // The bill waiting to be deleted opens without its actions (an edit would bring it back).
    BillListModel *model = page->listView()->billModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        // The model also has rows that are not bills, so the kind is checked before the content is
        // used.
        const BillListRowData *row = model->rowAt(r);
        if (!row || row->kind != BillListRowData::Kind::Bill)
            continue;
        const qint64 id = row->content.bill.id;
        SCOPED_TRACE(id);
        // The view's own signal is emitted for the row, which spares the test from scrolling to it
        // and working out where to click.
        emit page->listView()->clicked(model->index(r));
        settle();
        auto *sheet = top<BillPreviewSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->bill().id, id);
        // Bill 2 is the one waiting for deletion, so its sheet must have no actions, while the
        // sheet of bill 1 must have some.
        EXPECT_EQ(sheet->actionViews().isEmpty(), id == 2);
        nav->pop();
        settle();
    }
}

TEST_F(LabsPageTest, AnUnsyncedBillOpensReadWholeThoughItsRowReadsOnlyWhatItShows)
{
    session.setUser(labsUser("u1"));
    Bill bill = labsBill(1, Bill::kStatusChanged, "u1", Bill::kTypeTransfer);
    // labsBill() makes both times equal. Setting them 60 seconds apart shows whether the sheet has
    // the real creation time or merely a copy of the bill's time.
    bill.createtime = bill.time - 60;
    bill.platform = 3;
    bill.fromact = QStringLiteral("Cash");
    BillDao(db.get()).saveAll(QList<Bill> { bill });
    auto *page = open(new UnSyncBillListPage(session, db.get()));
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->loadState().get().isLoaded(); }));
    settle();
    ASSERT_EQ(page->presenter()->list.get()->bills().size(), 1);
    // The list's bill lacks this field, so the values checked on the sheet at the end can't come
    // from the row: the bill has to be read again, whole, when it is opened.
    EXPECT_EQ(page->presenter()->list.get()->bills().first().createtime, 0); // not read

    BillListModel *model = page->listView()->billModel();
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->rowAt(r) && model->rowAt(r)->kind == BillListRowData::Kind::Bill)
            row = r;
    }
    ASSERT_GE(row, 0);
    emit page->listView()->clicked(model->index(row));
    settle();
    auto *sheet = top<BillPreviewSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->bill().id, 1);
    EXPECT_EQ(sheet->bill().createtime, bill.createtime);
    EXPECT_EQ(sheet->bill().platform, 3);
    EXPECT_EQ(sheet->bill().fromact, QStringLiteral("Cash"));
}

TEST_F(LabsPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(900, 760);
    session.setUser(labsUser("u1"));
    ServerHostConfig::setServerProxy(QStringLiteral("127.0.0.1:8888"));
    // A route of the region in use, so its row names it (nothing is requested here).
    ServerHostConfig::updateSelectHost(ServerHostConfig::getSelectHostList().first().url);
    auto *page = open(new LabsPage(session, nullptr, db.get()));
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // The event is sent by hand to the navigator so that the open pages rebuild their texts
        // for each look before the picture is taken.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        settle();
        EXPECT_TRUE(settleAnimations(nav));
        const QImage image = renderWidget(nav);
        // A dark look must give a picture darker than the middle and a light one a brighter
        // picture, which catches a shot taken with the wrong theme.
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/labs_page_%1.png").arg(look.suffix())));
    });
    page->openProxySettings();
    settle();
    ASSERT_NE(qobject_cast<ProxySettingsPage *>(nav->top()), nullptr);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        settle();
        EXPECT_TRUE(settleAnimations(nav));
        // The labs page now lies under the dialog and is rebuilt with it at each look. It must
        // still end up with a single set of rows, although it isn't the top page.
        int logRows = 0;
        for (NXListTile *tile : page->findChildren<NXListTile *>())
            logRows += tile->isVisibleTo(page)
                && tile->titleLabel()->text() == S::current().user_log_title();
        EXPECT_EQ(logRows, 1);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/labs_page_proxy_%1.png").arg(look.suffix())));
    });
}

} // namespace
