/*
 * Drives the tag chips, cards, edit dialog, selector and management page the way a user would, and
 * checks what they show, store and send. The first two tests look only at a chip's colours and
 * painted width and need no window. The tests of the selector and the management page first call
 * someTags(), which puts the same eight tags on the fake service and in the database, then open
 * the widget and wait with spinUntil() until its chips or cards are there. The selector tests also
 * empty billTagsProvider() first, because the selection lives outside the fixture. Dialogs that
 * should close are held by QPointer and watched while flushDeletes() runs, since a closed dialog
 * counts as gone only once its deferred delete has happened.
 */
#include "base/book/user_session.h"
#include "base/database/tag_group_dao.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/tags/bill_tags_select_presenter.h"
#include "base/tags/tag_refresh.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/tag_widget.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/tags/archive_tag_page.h"
#include "gui/tags/bill_tags_select_widget.h"
#include "gui/tags/edit_tag_dialog.h"
#include "gui/tags/tag_group_with_list_widget.h"
#include "gui/tags/tag_list_page.h"
#include "gui/tags/tag_manage_page.h"
#include "gui/tags/tag_option_dialogs.h"
#include "gui/theme/app_theme.h"

#include "support/event_recorder.h"
#include "support/qt_printers.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include "tags_gui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>

namespace {

// Gives the tag the same text as id and name, so one argument is enough to tell tags apart. A null
// colour becomes a null string and "" an empty one; the colour test uses both forms for a tag
// without a colour.
Tag tagOf(const char *name, const char *color)
{
    Tag t;
    t.id = QString::fromLatin1(name);
    t.name = QString::fromLatin1(name);
    t.color = color ? QString::fromLatin1(color) : QString();
    return t;
}

// Compares what colorsFor() picks with colours worked out from the light theme. The theme is
// applied before the accent is read from it, as an earlier test may have left another one in
// place.
TEST(TagWidgetColours, FollowTheStyleAndTheTagsOwnColour)
{
    AppTheme::instance().apply(AppTheme::build(false));
    const ThemeData &theme = AppTheme::current();
    const QColor accent = theme.colorScheme.secondary;
    // A tag's colour is six hex digits without alpha, so the expected value adds full opacity:
    // "3792fa" has to come out as 0xFF3792FA.
    const QColor blue = QColor::fromRgba(0xFF3792FA);
    const QColor yellow = QColor::fromRgba(0xFFFFE000);
    struct Case
    {
        const char *what;
        Tag tag;
        TagWidgetStyle style;
        QColor text;
        QColor background;
        // Left invalid where the style draws no border.
        QColor border;
    };
    const Case cases[] = {
        { "tinted", tagOf("a", "3792fa"), TagWidgetStyle::Tinted, blue, withOpacity(blue, 0.15),
            {} },
        { "tinted without colour", tagOf("a", nullptr), TagWidgetStyle::Tinted, accent,
            withOpacity(accent, 0.15), {} },
        { "filled: white on any colour", tagOf("a", "ffe000"), TagWidgetStyle::Filled,
            QColor(Qt::white), yellow, {} },
        { "filled without colour", tagOf("a", ""), TagWidgetStyle::Filled,
            theme.colorScheme.onSecondary, accent, {} },
        { "outlined", tagOf("a", "3792fa"), TagWidgetStyle::Outlined, blue, QColor(Qt::transparent),
            withOpacity(blue, 0.6) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TagWidget::Colors colors = TagWidget::colorsFor(c.tag, c.style);
        // Compared through rgba(), which has eight bits a channel; QColor's own comparison also
        // looks at the colour model and at finer channel values, which may differ for colours that
        // look the same.
        EXPECT_EQ(colors.text.rgba(), c.text.rgba());
        EXPECT_EQ(colors.background.rgba(), c.background.rgba());
        // An invalid QColor reads as opaque black through rgba(), so whether there is a border at
        // all is compared first and its colour only when one is expected.
        EXPECT_EQ(colors.border.isValid(), c.border.isValid());
        if (c.border.isValid()) {
            EXPECT_EQ(colors.border.rgba(), c.border.rgba());
        }
    }
}

TEST(TagWidgetChips, ATinyRowOfNoTagsTakesNoRoomAndANarrowOneShrinks)
{
    // Declared before the painter and therefore destroyed after it: a QPainter has to finish
    // before the image it paints on goes away.
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_EQ(TagWidget::paintTinyRow(&painter, QRect(0, 0, 200, 20), {}), 0);
    const QList<Tag> tags { tagOf("Travelling", "3792fa"), tagOf("Weekend", nullptr),
        tagOf("Hotel", "23771e") };
    // The same three tags are painted into 60 and into 200 pixels. The wide row must take more
    // than 60, which shows that the narrow one was held back by its rectangle and not merely short
    // of content.
    EXPECT_LE(TagWidget::paintTinyRow(&painter, QRect(0, 0, 60, 20), tags), 60);
    EXPECT_GT(TagWidget::paintTinyRow(&painter, QRect(0, 0, 200, 20), tags), 60);
}

using TagViewsTest = TagsWindowTest;

TEST_F(TagViewsTest, TheUngroupedCardHasAnIconlessOptionButtonThatStillCalls)
{
    TagGroup ungrouped;
    ungrouped.tags = QList<Tag> { tagOf("Coffee", "884a39") };
    int options = 0;
    int adds = 0;
    QStringList taps;
    // The parent `home` owns both cards, so neither is deleted here. Each handler only records its
    // call, and one click on each part must give one option, one add and the single name "Coffee".
    auto *card = new TagGroupWithListWidget(ungrouped,
        { .onAddTag = [&adds](const TagGroup &) { ++adds; },
            .onTagTap = [&taps](const Tag &t) { taps << t.name; },
            .onGroupOption = [&options](const TagGroup &) { ++options; } },
        home);
    card->resize(400, 120);
    card->show();
    ASSERT_NE(card->optionButton(), nullptr);
    card->optionButton()->click();
    card->addChip()->click();
    // The add chip is not counted among chips(): one tag gives exactly one entry, and the click
    // below lands on that tag.
    ASSERT_EQ(card->chips().size(), 1);
    QTest::mouseClick(card->chips().first(), Qt::LeftButton);
    EXPECT_EQ(options, 1);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(taps, QStringList({ "Coffee" }));
    EXPECT_EQ(card->addChip()->text(), "+Add");

    // Without handlers: no options button, no add chip (the archived tab's cards).
    auto *plain = new TagGroupWithListWidget(ungrouped, { .onTagTap = [](const Tag &) {} }, home);
    // Only a tap handler was given, so the card builds neither button. Callers have to expect null
    // from optionButton() and addChip() on such a card.
    EXPECT_EQ(plain->optionButton(), nullptr);
    EXPECT_EQ(plain->addChip(), nullptr);
}

// The table covers the state in which the dialog opens; after it, one dialog is taken through
// several confirmations. confirm() hands over name and colour without making the dialog unusable,
// which is what lets the later steps go on with the same one.
TEST_F(TagViewsTest, TheEditDialogStartsOnTheRightColourAndReturnsATrimmedName)
{
    Tag travel = tagOf("Travel", "23771E");
    Tag odd = tagOf("Odd", "123456");
    struct Case
    {
        const char *what;
        std::optional<Tag> tag;
        std::optional<QColor> start;
        // Index of the marked palette cell, counted from 0, so the ninth colour is 8. A colour
        // that the palette does not have marks no cell and gives -1.
        int marked;
        bool saveEnabled;
        const char *title;
    };
    const Case cases[] = {
        { "new tag: the ninth colour", std::nullopt, std::nullopt, 8, false, "Add tag" },
        { "new tag in a group ending with 326beb", std::nullopt, QColor::fromRgba(0xFF326BEB), 9,
            false, "Add tag" },
        { "editing Travel", travel, std::nullopt, 6, true, "Edit tag" },
        { "a colour off the palette", odd, std::nullopt, -1, true, "Edit tag" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The handler stays empty because these dialogs are only looked at, not confirmed.
        EditTagDialog dialog(c.tag, {}, c.start);
        EXPECT_EQ(dialog.markedIndex(), c.marked);
        EXPECT_EQ(dialog.saveButton()->isEnabled(), c.saveEnabled);
        EXPECT_EQ(dialog.titleLabel()->text(), c.title);
    }

    QStringList confirmed;
    // QColor::name() gives "#123456"; mid(1) drops the hash, so an untouched dialog records
    // "Odd/123456".
    EditTagDialog dialog(odd, [&confirmed](const QString &name, const QColor &color) {
        confirmed << name + QLatin1Char('/') + color.name().mid(1);
    });
    dialog.resize(360, 320);
    // The palette click further down finds its target with childAt(), which sees visible children
    // only, so the dialog has to be shown first.
    dialog.show();
    // Saved without a tap on the palette: the colour comes back unchanged.
    dialog.confirm();
    dialog.nameField()->setText(QStringLiteral("   "));
    // Three spaces trim to nothing, and a blank name can't be saved.
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    dialog.confirm(); // blank: nothing
    dialog.nameField()->clear();
    QTest::keyClicks(dialog.nameField(), QStringLiteral("  Weekend trips  "));
    // 17 characters were typed, four of them outer spaces, and exactly kMaxNameLength remain. The
    // limit applies to the text as typed, before trimming.
    EXPECT_EQ(dialog.nameField()->text().size(), EditTagDialog::kMaxNameLength);
    dialog.nameField()->setText(QStringLiteral("  Beach  "));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    // cellRect() is in the dialog's coordinates, while mouseClick() wants those of the widget it
    // clicks. The point is therefore mapped into the child found under it.
    const QPoint cell = dialog.cellRect(10).center();
    QWidget *grid = dialog.childAt(cell);
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFrom(&dialog, cell));
    EXPECT_EQ(dialog.markedIndex(), 10);
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    // Two entries from three confirmations: the first one, and the Return key with the trimmed
    // name and the colour of cell 10. The blank name in between left no trace.
    EXPECT_EQ(confirmed, QStringList({ "Odd/123456", "Beach/6d24da" }));
}

TEST_F(TagViewsTest, TheSelectorShowsNormalTagsTogglesThemAndFitsANarrowWindow)
{
    someTags();
    billTagsProvider().set({});
    nav->resize(520, 700);
    BillTagsSelectWidget::show(home, {}, UserSession::app(), {}, db.get());
    auto *selector = top<BillTagsSelectWidget>();
    ASSERT_NE(selector, nullptr);
    // Six of the eight stored tags: "Old trip" and "Gifts" have status 2 and are left out, and the
    // empty group Work adds no chip.
    ASSERT_TRUE(spinUntil([selector] { return selector->chips().size() == 6; }));
    QStringList names;
    for (QWidget *chip : selector->chips())
        names << static_cast<TagWidget *>(chip)->tag().name;
    // Groups come in their sort order with the ungrouped tags last, and tags in theirs within a
    // group, so Hotel is at index 1 for the click below.
    EXPECT_EQ(names, QStringList({ "Beach", "Hotel", "Flights", "Groceries", "Coffee", "Taxi" }));

    auto *hotel = static_cast<TagWidget *>(selector->chips().at(1));
    QTest::mouseClick(hotel, Qt::LeftButton);
    // Read from the same chip object that was clicked: a toggle restyles the chip in place and
    // does not build the row anew.
    EXPECT_EQ(hotel->chipStyle(), TagWidgetStyle::Filled);
    ASSERT_EQ(billTagsProvider().get().size(), 1);
    EXPECT_EQ(billTagsProvider().get().first().name, "Hotel");

    // The dialog is never narrower than what the selector needs, whatever 40 % of the window is.
    EXPECT_GE(selector->width(), selector->minimumSizeHint().width());
    // The selector's minimum width must be met inside the window as it is, not by pushing the
    // window beyond the 520 it was given.
    EXPECT_LE(selector->window()->width(), 520);

    // "Manage" opens the management page over the selector.
    selector->manageButton()->click();
    ASSERT_TRUE(spinUntil([this] { return top<TagManagePage>() != nullptr; }));
}

// By the keys: a chip toggled by Space keeps them, and so does the chip of the same tag when the
// tags load again from elsewhere (a change on the management page, a sync) and the chips are
// made anew.
TEST_F(TagViewsTest, TheSelectorsChipKeepsTheKeysAsTheTagsLoadAgain)
{
    someTags();
    billTagsProvider().set({});
    // Only an active window gives a widget the keyboard focus. Without this wait focusWidget()
    // could be null and the key press below would have no receiver.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    BillTagsSelectWidget::show(home, {}, UserSession::app(), {}, db.get());
    auto *selector = top<BillTagsSelectWidget>();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(spinUntil([selector] { return selector->chips().size() == 6; }));
    // Looks the chip up by name on each call, because a reload replaces the chip objects and a
    // pointer kept from before would no longer be good.
    const auto chipOf = [selector](const QString &name) -> QWidget * {
        for (QWidget *chip : selector->chips()) {
            if (static_cast<TagWidget *>(chip)->tag().name == name)
                return chip;
        }
        return nullptr;
    };
    chipOf(QStringLiteral("Hotel"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(billTagsProvider().get().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), chipOf(QStringLiteral("Hotel")));

    // Turns null if the old chip is deleted during the reload. A plain pointer could happen to
    // equal a new chip made at the same address, and the wait below would then not see the change.
    QPointer<QWidget> before = chipOf(QStringLiteral("Hotel"));
    refreshTagsSelectProvider().bump();
    ASSERT_TRUE(spinUntil([&] { return chipOf(QStringLiteral("Hotel")) != before.data(); }));
    // Replaced chips that still wait for deletion go now, before the focus is read, as deleting a
    // widget that holds the focus would take it away afterwards.
    flushDeletes();
    QWidget *holder = QApplication::focusWidget();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder, chipOf(QStringLiteral("Hotel"))) << tabStopName(holder).toStdString();
    // The selection outlives the reload as well: the new chip is drawn as chosen without another
    // toggle.
    EXPECT_EQ(static_cast<TagWidget *>(holder)->chipStyle(), TagWidgetStyle::Filled);
}

// A name that finds no tag leaves the search field, the add-tag row and the title their full
// height: the dialog shrinks to them instead of squeezing them around an empty list.
TEST_F(TagViewsTest, TheSelectorKeepsItsSearchFieldWholeWhenNothingIsFound)
{
    someTags();
    billTagsProvider().set({});
    BillTagsSelectWidget::show(home, {}, UserSession::app(), {}, db.get());
    auto *selector = top<BillTagsSelectWidget>();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(spinUntil([selector] { return selector->chips().size() == 6; }));
    // None of the stored names contains "Gym", so the search empties the chips.
    QTest::keyClicks(selector->search()->field(), QStringLiteral("Gym"));
    ASSERT_TRUE(spinUntil(
        [selector] { return selector->chips().isEmpty() && selector->addTagRow()->isVisible(); }));
    // Gives the dialog time to lay itself out for the empty result; heights read too early could
    // still be those of the full list.
    spinFor(50);
    for (QWidget *part :
        { static_cast<QWidget *>(selector->search()), static_cast<QWidget *>(selector->addTagRow()),
            static_cast<QWidget *>(selector->manageButton()) }) {
        SCOPED_TRACE(part->metaObject()->className());
        EXPECT_GE(part->height(), part->sizeHint().height());
    }
    // The field is measured by itself too, because the search widget around it could have its full
    // height and still squeeze the field inside.
    EXPECT_GE(
        selector->search()->field()->height(), selector->search()->field()->sizeHint().height());
}

TEST_F(TagViewsTest, TheTabsSlideBetweenTheListsAndAPullLoadsTheWholeList)
{
    someTags();
    auto *page = new TagManagePage(UserSession::app(), db.get());
    nav->push(page);
    TagListPage *list = page->listPage();
    // All four groups get a card here, the empty one and the ungrouped tags included.
    ASSERT_TRUE(spinUntil([list] { return list->groupCards().size() == 4; }));
    EXPECT_FALSE(page->archivePage()->isVisible());

    page->setCurrentIndex(1);
    ASSERT_TRUE(spinUntil([page] { return page->archivePage()->isVisible(); }));
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_FALSE(list->isVisible());
    page->setCurrentIndex(0);
    ASSERT_TRUE(spinUntil([list] { return list->isVisible(); }));

    // Pulling asks for the complete list ("lasttime" 0) and ends when the answer is in.
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd()); // the opening's own load
    const QString path = QString::fromLatin1(FakeSyncService::kTags);
    // Counted once the opening's requests have ended, so the pull alone accounts for the one
    // request more that is expected below.
    const int before = api.service.requestCount(path);
    list->refreshIndicator()->showAndRefresh();
    // The refresh has to count as running straight after the call; otherwise the wait on the next
    // line would be over before anything had been asked.
    EXPECT_TRUE(list->refreshIndicator()->isRefreshing());
    ASSERT_TRUE(spinUntil([list] { return !list->refreshIndicator()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount(path), before + 1);
    EXPECT_EQ(
        api.service.lastRequest(path)->field(QStringLiteral("lasttime")), QStringLiteral("0"));
}

TEST_F(TagViewsTest, DeletingATagTakesTwoConfirmationsAndTellsTheBillLists)
{
    someTags();
    auto *page = new TagManagePage(UserSession::app(), db.get());
    nav->push(page);
    TagListPage *list = page->listPage();
    ASSERT_TRUE(spinUntil([list] { return list->groupCards().size() == 4; }));
    // Made after the page has loaded, so the events compared at the end come from the deletion and
    // not from the opening.
    EventRecorder events({ kEventBillMainRefreshLocal, kEventAssetDetailChangeSingle });

    Tag beach = *TagDao(db.get()).findById(QStringLiteral("t1"));
    list->showTagOptions(beach);
    // "Delete" is the fifth row.
    QList<QAbstractButton *> rows = nav->top()->findChildren<QAbstractButton *>();
    // Found by its English text, which is the language the fixture's window starts in, so a change
    // of the row's position does not matter here.
    auto row = std::find_if(
        rows.begin(), rows.end(), [](QAbstractButton *b) { return b->text() == "Delete"; });
    ASSERT_NE(row, rows.end());
    (*row)->click();
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] { return top<ConfirmCodeDialog>() != nullptr; }));
    auto *code = top<ConfirmCodeDialog>();
    // The first confirmation alone must not send anything; the delete request may go out only
    // after the code has been entered.
    EXPECT_EQ(api.service.requestCount(QString::fromLatin1(FakeSyncService::kDeleteTag)), 0);
    code->field()->setText(code->code());
    code->submit();
    ASSERT_TRUE(spinUntil([this] { return !TagDao(db.get()).findById(QStringLiteral("t1")); }));
    EXPECT_EQ(
        events.names(), QStringList({ "bill.main_refresh_local", "asset.detail_change_single" }));
    // Travel's card showed Beach, Hotel and Flights and now keeps two chips. The card count stays
    // at four, as losing a tag does not remove its group.
    ASSERT_TRUE(spinUntil([list] {
        return list->groupCards().size() == 4 && list->groupCards().first()->chips().size() == 2;
    }));
}

// A tag or group name that is refused, here or by the server, keeps its dialog open with what
// was typed and the reason shown; only a stored tag or group closes it.
TEST_F(TagViewsTest, ARefusedTagOrGroupKeepsItsDialogWithTheTypedName)
{
    someTags();
    auto *page = new TagManagePage(UserSession::app(), db.get());
    nav->push(page);
    TagListPage *list = page->listPage();
    ASSERT_TRUE(spinUntil([list] { return list->groupCards().size() == 4; }));
    const S &s = S::current();
    const QString submitTag = QString::fromLatin1(FakeSyncService::kSubmitTag);
    const QString submitGroup = QString::fromLatin1(FakeSyncService::kSubmitGroup);
    // Uses EXPECT_TRUE because ASSERT_TRUE can't be used in a function that returns a value. The
    // result may thus be null, and each caller asserts it before use.
    const auto openForm = [this] {
        EXPECT_TRUE(spinUntil([this] { return nav->findChild<EditTagDialog *>() != nullptr; }));
        return QPointer<EditTagDialog>(nav->findChild<EditTagDialog *>());
    };

    // A new tag from the bottom bar: the server refuses, then takes it.
    server.failNext(submitTag, FakeSyncService::FaultKind::ServerError);
    list->addTag(std::nullopt);
    QPointer<EditTagDialog> form = openForm();
    ASSERT_TRUE(form);
    form->nameField()->setText(QStringLiteral("Museum"));
    form->confirm();
    EXPECT_TRUE(form->isBusy()) << "waits for the answer";
    // The check for `form` makes a dialog that closed by mistake end in a timeout here instead of
    // a call through a null pointer.
    ASSERT_TRUE(spinUntil([&] { return form && !form->isBusy(); }));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Museum"));
    EXPECT_FALSE(api.toasts.messages().isEmpty()) << "the server's refusal is shown";
    form->confirm();
    // The deferred deletes are run inside the condition, since the dialog may be scheduled for
    // deletion at any turn of the wait and the pointer turns null only after that.
    ASSERT_TRUE(spinUntil([&] {
        flushDeletes();
        return !form;
    }));
    EXPECT_TRUE(
        TagDao(db.get()).findByName(QStringLiteral("u1"), QStringLiteral("Museum"), QString()));
    EXPECT_EQ(api.service.requestCount(submitTag), 2);

    // A name the group already has: refused here, nothing sent, the dialog stays.
    const TagGroup travel = list->presenter()->groups.get().first();
    ASSERT_EQ(travel.name, QStringLiteral("Travel"));
    list->addTag(travel);
    form = openForm();
    ASSERT_TRUE(form);
    form->nameField()->setText(QStringLiteral("Beach"));
    form->confirm();
    // Read without any waiting: the duplicate is noticed before a request is made, so the message
    // is already there when confirm() returns.
    EXPECT_EQ(api.toasts.messages().last(), s.tag_exist());
    EXPECT_FALSE(form->isBusy());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Beach"));
    EXPECT_EQ(api.service.requestCount(submitTag), 2);
    closeRoute(form);
    ASSERT_TRUE(spinUntil([&] {
        flushDeletes();
        return !form;
    }));

    // Editing a tag, refused.
    server.failNext(submitTag, FakeSyncService::FaultKind::ServerError);
    TagOptionDialogs::editTag(
        list, list->presenter(), *TagDao(db.get()).findById(QStringLiteral("t1")));
    form = openForm();
    ASSERT_TRUE(form);
    form->nameField()->setText(QStringLiteral("Seaside"));
    form->confirm();
    // Both conditions are needed. The count alone is met while the answer is still on its way, and
    // "not busy" alone would not show that the third request was made.
    ASSERT_TRUE(spinUntil(
        [&] { return api.service.requestCount(submitTag) == 3 && form && !form->isBusy(); }));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Seaside"));
    // The database still has the old name: an edit is stored only after the server has taken it.
    EXPECT_EQ(TagDao(db.get()).findById(QStringLiteral("t1"))->name, QStringLiteral("Beach"));
    closeRoute(form);
    ASSERT_TRUE(spinUntil([&] {
        flushDeletes();
        return !form;
    }));

    // A new group and a renamed one: refused by the server, or a name already taken.
    struct GroupCase
    {
        const char *what;
        // No value adds a new group; a value renames that group.
        std::optional<TagGroup> group;
        QString typed;
        bool serverRefuses;
    };
    const GroupCase cases[] = {
        { "new group refused", std::nullopt, QStringLiteral("Trips"), true },
        { "new group with a taken name", std::nullopt, QStringLiteral("Travel"), false },
        { "rename refused", travel, QStringLiteral("Journeys"), true },
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.what);
        const int sent = api.service.requestCount(submitGroup);
        if (c.serverRefuses)
            server.failNext(submitGroup, FakeSyncService::FaultKind::ServerError);
        list->addOrEditGroup(c.group);
        ASSERT_TRUE(spinUntil([this] { return top<TextFieldAlertDialog>() != nullptr; }));
        QPointer<TextFieldAlertDialog> dialog = top<TextFieldAlertDialog>();
        dialog->field()->setText(c.typed);
        dialog->submit();
        // For the taken name no request is expected, so this can hold at once. The short spin
        // after it gives a dialog that closes by mistake the time to disappear before it is
        // checked.
        ASSERT_TRUE(spinUntil([&] {
            return api.service.requestCount(submitGroup) == sent + (c.serverRefuses ? 1 : 0)
                && !list->presenter()->groupBusy.get();
        }));
        spinFor(20);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->field()->text(), c.typed);
        if (!c.serverRefuses) {
            EXPECT_EQ(api.toasts.messages().last(), s.tag_group_exist());
        }
        closeRoute(dialog);
        ASSERT_TRUE(spinUntil([&] {
            flushDeletes();
            return !dialog;
        }));
    }

    // Accepted: the dialog closes and the group is stored.
    list->addOrEditGroup(std::nullopt);
    ASSERT_TRUE(spinUntil([this] { return top<TextFieldAlertDialog>() != nullptr; }));
    QPointer<TextFieldAlertDialog> dialog = top<TextFieldAlertDialog>();
    // The name is still free: the same "Trips" was refused by the server in the first case above
    // and so was not stored.
    dialog->field()->setText(QStringLiteral("Trips"));
    dialog->submit();
    ASSERT_TRUE(spinUntil([&] {
        flushDeletes();
        return !dialog;
    }));
    EXPECT_TRUE(TagGroupDao(db.get()).findByName(QStringLiteral("u1"), QStringLiteral("Trips")));
}

} // namespace
