/*
 * Drives the kit's small list widgets through real Qt events and checks what a user would see:
 * text, sizes, colours, visibility and painted pixels. The picture tests share one path: a fake
 * service serves bytes, the fetcher admits or refuses them by its policy, the shared cache keeps
 * the picture or the failure, and wrappers and option rows react to that. Theme, language, fetch
 * policy and picture cache are shared between widgets, so tests that change them put them back or
 * clear them first. Results that come later are awaited by spinning the event loop, while the
 * first-paint test moves fake timers by hand.
 */
#include "gui/kit/animation_utils.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/first_paint.h"
#include "gui/kit/header_item_widget.h"
#include "gui/kit/lazy_load_empty_page.h"
#include "gui/kit/line_through.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/tips_sheet.h"

#include "base/image/network_image_fetcher.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/theme/icons.h"
#include "support/fake_money_settings.h"
#include "support/fake_service.h"
#include "support/fake_timers.h"
#include "support/glyph_colours.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

class ListPiecesTest : public KitWindowTest
{ };

// Encodes a plain red image in memory, so the served bytes are a real PNG whose header carries the
// asked size. That lets 8 by 8 pass the dimension limit and 5000 by 20 break it.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lets the fetcher reach the fake service over http for one test.
class ScopedHttpPolicy
{
public:
    // The old policy is saved in the initializer list, before the body replaces it; the destructor
    // needs it to undo the change. The defaults admit 4 MiB and 4096 pixels a side, and a test can
    // pass a lower limit to provoke a refusal.
    explicit ScopedHttpPolicy(qint64 maxBytes = 4 * 1024 * 1024, int maxDimension = 4096)
        : previous_(NetworkImageFetcher::policy())
    {
        ImageFetchPolicy policy;
        policy.schemes = { QStringLiteral("https"), QStringLiteral("http") };
        policy.maxBytes = maxBytes;
        policy.maxDimension = maxDimension;
        NetworkImageFetcher::setPolicy(policy);
        // The cache remembers failures by address. Without this, an address refused under the old
        // policy would still count as failed under the new one, and no fetch would be tried.
        NetworkImageCache::instance().clear();
    }
    ~ScopedHttpPolicy()
    {
        NetworkImageFetcher::setPolicy(previous_);
        // Drops pictures that only the wider policy let in, so that code running under the
        // restored policy cannot get them from the cache.
        NetworkImageCache::instance().clear();
    }

private:
    ImageFetchPolicy previous_;
};

} // namespace

TEST_F(ListPiecesTest, TheSearchFieldSearchesOnlyTextThatRestedForItsWait)
{
    // Declared before the search widget because the callback writes to it by reference; it must
    // outlive the widget.
    QStringList searched;
    SearchWidgetInList search(
        QStringLiteral("Search bills"), [&](const QString &text) { searched << text; });
    search.resize(360, 60);
    search.show();
    QLineEdit *field = search.field();
    EXPECT_FALSE(field->hasFocus()); // never takes the focus by itself
    EXPECT_FALSE(search.clearButton()->isVisible());

    // Three characters in quick succession: one search, with all three.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("tea"));
    EXPECT_TRUE(search.clearButton()->isVisible()); // at once
    EXPECT_TRUE(searched.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return !searched.isEmpty(); }));
    // Keeps the loop running past the first search, so a second, late search for "t" or "te" would
    // show up in the list compared next.
    spinFor(250);
    EXPECT_EQ(searched, QStringList { QStringLiteral("tea") });

    // Deleting a character searches the shorter text after its own wait; text is not trimmed.
    QTest::keyClick(field, Qt::Key_Backspace);
    // The space follows the backspace within one wait, so the resting text is "te " and plain "te"
    // is never searched. The list therefore grows by one entry, not two.
    QTest::keyClicks(field, QStringLiteral(" "));
    ASSERT_TRUE(spinUntil([&] { return searched.size() == 2; }));
    spinFor(250);
    EXPECT_EQ(searched, (QStringList { QStringLiteral("tea"), QStringLiteral("te ") }));

    // Clearing searches the empty text at once; the pending wait of older text finds nothing.
    QTest::keyClicks(field, QStringLiteral("x"));
    // The field holds "te x" with its wait still running when the click comes. The next check runs
    // without spinning the loop, so the empty search must happen inside the click itself.
    search.clearButton()->click();
    EXPECT_EQ(searched.last(), QString());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(search.clearButton()->isVisible());
    spinFor(300);
    // The three are "tea", "te " and the empty text. A fourth would mean the wait for "te x" still
    // fired after the clear.
    EXPECT_EQ(searched.size(), 3);

    // The initial text, trimmed, decides whether the clear icon shows.
    SearchWidgetInList word(QString(), {}, QStringLiteral("  rent  "));
    EXPECT_EQ(word.lastText(), QStringLiteral("rent"));
    // This widget is never shown, so isVisible() would be false whatever the text is. isHidden()
    // reads the button's own flag and works without a window.
    EXPECT_FALSE(word.clearButton()->isHidden());
    SearchWidgetInList blanks(QString(), {}, QStringLiteral("   "));
    EXPECT_TRUE(blanks.clearButton()->isHidden());
}

TEST_F(ListPiecesTest, TheEmptyHintShowsNoDataOrItsTitleAndHint)
{
    EmptyListHintWidget bare;
    ASSERT_NE(bare.hintLabel(), nullptr);
    EXPECT_EQ(bare.titleLabel(), nullptr);
    EXPECT_EQ(bare.hintLabel()->text(), QStringLiteral("No data"));
    EXPECT_FALSE(bare.picture().isNull());
    EXPECT_EQ(bare.picture().height(), 256); // 128 at 2x
    // The widget already exists when the language changes, so its default text has to be looked up
    // again and not kept from construction. English is set back below because the provider is
    // shared.
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(bare.hintLabel()->text(), QStringLiteral("暂无数据"));
    languageProvider().set(QLocale(QLocale::English));

    EmptyListHintWidget titleOnly(QStringLiteral("No tags"));
    EXPECT_EQ(titleOnly.hintLabel(), nullptr);
    EmptyListHintWidget both(QStringLiteral("No bills for this month yet"),
        QStringLiteral("Click on the top to switch months"),
        QStringLiteral("assets/icons/ic_main_empty.svg"), 200);
    EXPECT_EQ(both.hintLabel()->font().pixelSize(), AppTheme::current().bodySmall.pixelSize);
    // The picture height is given in logical points and drawn at twice that: 200 becomes 400, as
    // the default 128 becomes 256.
    EXPECT_EQ(both.picture().height(), 400);
    // Without a title the hint is the main line and takes the medium size; under a title, as
    // above, it takes the small one.
    EmptyListHintWidget hintOnly(QString(), QStringLiteral("No data found"));
    EXPECT_EQ(hintOnly.hintLabel()->font().pixelSize(), AppTheme::current().bodyMedium.pixelSize);
}

// A page may fill the view before it puts it into the window (the account list does): the hint
// keeps the small size of a hint under a title once it is shown under the application's style
// sheet, as a view filled in place does.
TEST_F(ListPiecesTest, TheEmptyHintKeepsItsSizeWhenFilledBeforeItJoinsTheWindow)
{
    const EmptyReasonTexts texts { .signedOutHint = QStringLiteral("They come from the service"),
        .signedOutTitle = QStringLiteral("Log in to see them") };
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *inPlace = new EmptyListHintWidget;
    column->addWidget(inPlace);
    window.resize(400, 800);
    window.show();
    QCoreApplication::processEvents();
    inPlace->showReason(EmptyReason::signedOutReason(), texts);
    auto *filledFirst = new EmptyListHintWidget;
    // Filled while it has no parent, so the window's style is not yet in effect for its labels.
    // Joining the window afterwards must not replace the font size chosen here.
    filledFirst->showReason(EmptyReason::signedOutReason(), texts);
    column->addWidget(filledFirst);
    // A layout shows a child added to a visible window through a queued call, so the events must
    // run before the fonts are read in their final state.
    QCoreApplication::processEvents();
    const int small = AppTheme::current().bodySmall.pixelSize;
    for (EmptyListHintWidget *view : { inPlace, filledFirst }) {
        EXPECT_EQ(view->hintLabel()->font().pixelSize(), small);
        // font() gives the size asked for, while QFontInfo gives the size of the font really used.
        // Checking both catches a size that is set but not honoured.
        EXPECT_EQ(QFontInfo(view->hintLabel()->font()).pixelSize(), small);
    }
}

TEST_F(ListPiecesTest, TheEmptyHintSaysWhyWithTheActionThatHelps)
{
    int added = 0;
    int signIns = 0;
    int retries = 0;
    const EmptyReasonTexts texts {
        .noMatchHint = QStringLiteral("Try another word"),
        .noMatchTitle = QStringLiteral("Nothing for \"x\""),
        .nothingAction = QStringLiteral("Add"),
        .nothingHint = QStringLiteral("Add the first one"),
        .nothingTitle = QStringLiteral("None yet"),
        .onNothingAction = [&added] { ++added; },
        .onRetry = [&retries] { ++retries; },
        .onSignIn = [&signIns] { ++signIns; },
        .signedOutHint = QStringLiteral("They come from the service"),
        .signedOutTitle = QStringLiteral("Log in to see them"),
    };
    const struct
    {
        EmptyReason reason;
        const char *title;
        const char *hint; // "" : no hint line
        const char *action; // "" : no button
        int *pressed;
    } cases[] = {
        { EmptyReason::nothingYet(), "None yet", "Add the first one", "Add", &added },
        { EmptyReason::noMatch(), "Nothing for \"x\"", "Try another word", "", nullptr },
        { EmptyReason::signedOutReason(), "Log in to see them", "They come from the service",
            "Log In", &signIns },
        { EmptyReason::failed(QStringLiteral("Busy, try later")), "Load Error!", "Busy, try later",
            "Retry", &retries },
        // A message that says no more than the title is not repeated.
        { EmptyReason::failed(QStringLiteral("Load Error!")), "Load Error!", "", "Retry",
            &retries },
    };
    // One view serves the whole table, so what one reason leaves behind would show in the next:
    // the "Add" button of the first case must be gone in the second, which has no action.
    EmptyListHintWidget view;
    // A missing label and a hidden one both count as no hint, since a reused view may keep its
    // label and only hide it.
    const auto shownHint = [&view] {
        return view.hintLabel() && !view.hintLabel()->isHidden() ? view.hintLabel()->text()
                                                                 : QString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        view.showReason(c.reason, texts);
        EXPECT_FALSE(view.isHidden());
        ASSERT_NE(view.titleLabel(), nullptr);
        EXPECT_EQ(view.titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(shownHint(), QString::fromUtf8(c.hint));
        if (!*c.action) {
            EXPECT_EQ(view.actionButton(), nullptr);
            continue;
        }
        ASSERT_NE(view.actionButton(), nullptr);
        EXPECT_EQ(view.actionButton()->text(), QString::fromUtf8(c.action));
        // Compares with the count before the click, because both failure cases press the same
        // retry counter: it goes from 0 to 1 and then from 1 to 2.
        const int before = *c.pressed;
        view.actionButton()->click();
        EXPECT_EQ(*c.pressed, before + 1);
    }
    // With a title the hint takes the small size; nothing to say hides the view.
    EXPECT_EQ(view.hintLabel()->font().pixelSize(), AppTheme::current().bodySmall.pixelSize);
    view.showReason(EmptyReason::none(), texts);
    EXPECT_TRUE(view.isHidden());
    // Back to the plain hint: "No data", no title, no button.
    view.setTexts(QString(), QString());
    view.setAction(QString(), {});
    EXPECT_TRUE(view.titleLabel()->isHidden());
    EXPECT_EQ(shownHint(), QStringLiteral("No data"));
    EXPECT_EQ(view.hintLabel()->font().pixelSize(), AppTheme::current().bodyMedium.pixelSize);
    EXPECT_EQ(view.actionButton(), nullptr);
}

TEST_F(ListPiecesTest, HeaderFiguresWriteAmountsWithTheMoneyRules)
{
    // Grouping and separators are in place before the headers are built. -1234.5 then gets its
    // sign, a comma after the thousands and two decimals, "-1,234.50"; zero still shows both
    // decimals.
    FakeMoneySettings money;
    money.thousands = true;
    ScopedMoneySeparators separators(QStringLiteral("."), QStringLiteral(","));
    EXPECT_EQ(HeaderMoneyItemWidget(-1234.5, QStringLiteral("Debt")).moneyLabel()->text(),
        QStringLiteral("-1,234.50"));
    EXPECT_EQ(HeaderMoneyItemWidget(0, QStringLiteral("Net")).moneyLabel()->text(),
        QStringLiteral("0.00"));
    HeaderItemWidget tipped(QStringLiteral("Limit"), QStringLiteral("500.00"), std::nullopt, false,
        QStringLiteral("The card's limit"));
    EXPECT_NE(tipped.tipIcon(), nullptr);
    EXPECT_EQ(HeaderItemWidget(QStringLiteral("Limit"), QStringLiteral("1")).tipIcon(), nullptr);
}

TEST_F(ListPiecesTest, AGlyphTakesItsColourAtEachPaintAndLeavesThePointerToItsRow)
{
    QWidget row;
    row.resize(100, 40);
    // The colour is passed as a function, not a value, so that it can be asked for again at each
    // paint.
    auto *glyph = new ThemedGlyph(
        Icons::kChevronDown, 24, [] { return AppTheme::current().hintColor; }, &row);
    glyph->move(60, 8);
    EXPECT_EQ(glyph->size(), QSize(24, 24));
    const QColor light = AppTheme::current().hintColor;
    EXPECT_EQ(glyphSolidColours(glyph), QSet<QRgb> { light.rgb() });

    // A theme switch, nothing told to the glyph: it paints in the new theme's colour.
    AppTheme::instance().apply(AppTheme::build(true));
    const QColor dark = AppTheme::current().hintColor;
    ASSERT_NE(dark.rgb(), light.rgb());
    EXPECT_EQ(glyphSolidColours(glyph), QSet<QRgb> { dark.rgb() });
    // Puts the light theme back, since the theme instance is shared with whatever runs next.
    AppTheme::instance().apply(AppTheme::build(false));

    QImage down(glyph->size(), QImage::Format_ARGB32_Premultiplied);
    down.fill(Qt::transparent);
    // Rendering with DrawChildren alone leaves out the window background, so the image holds just
    // the glyph on transparent pixels and two glyphs can be compared directly.
    glyph->render(&down, QPoint(), QRegion(), QWidget::DrawChildren);
    glyph->setGlyph(Icons::kChevronUp);
    QImage up(glyph->size(), QImage::Format_ARGB32_Premultiplied);
    up.fill(Qt::transparent);
    glyph->render(&up, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NE(up, down);
    EXPECT_FALSE(glyphSolidColours(glyph).isEmpty());

    // The pointer over the glyph finds the row, which takes the tap.
    EXPECT_EQ(row.childAt(glyph->geometry().center()), nullptr);
}

TEST_F(ListPiecesTest, LineThroughStrikesOneOrTwoLines)
{
    TextStyle style = AppTheme::current().bodyMedium;
    LineThrough fits(QStringLiteral("Lunch"), style, Qt::black, 1.5);
    fits.resize(300, 20);
    auto lines = fits.strikeLines();
    ASSERT_EQ(lines.size(), 1);
    // A height of 20 holds one text line with its strike at the middle, 10. Below, a height of 40
    // holds two lines of 20, with strikes at 10 and 30.
    EXPECT_DOUBLE_EQ(lines.at(0).y1(), 10);
    EXPECT_NEAR(lines.at(0).length(), QFontMetricsF(style.font()).horizontalAdvance("Lunch"), 0.01);

    const QString text = QStringLiteral("Reimbursed travel expenses for the spring conference");
    LineThrough wraps(text, style, Qt::black, 1.5);
    wraps.resize(120, 40);
    lines = wraps.strikeLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines.at(0).y1(), 10);
    EXPECT_DOUBLE_EQ(lines.at(1).y1(), 30);
    EXPECT_LE(lines.at(0).length(), 120);
    const QFontMetricsF fm(style.font());
    // The two strikes together must be as long as the text on a single line, within 2 units, so no
    // part of it stays unstruck. Only the first strike is checked against the width of 120.
    EXPECT_NEAR(lines.at(0).length() + lines.at(1).length(), fm.horizontalAdvance(text), 2.0);
}

TEST_F(ListPiecesTest, SmallPiecesFollowTheirDefaults)
{
    ArrowIndicatorRightWidget arrow;
    EXPECT_EQ(arrow.sizeHint(), QSize(17, 17));
    EXPECT_EQ(arrow.color(), AppTheme::current().hintColor);
    EXPECT_TRUE(arrow.pointsRight());
    ArrowIndicatorRightWidget *built = buildArrowIndicator(Qt::red);
    EXPECT_EQ(built->sizeHint(), QSize(20, 20));
    EXPECT_EQ(built->color(), QColor(Qt::red));
    // It was built without a parent, so the test has to delete it.
    delete built;
    EXPECT_FALSE(ArrowIndicatorRightWidget(0, {}, false).pointsRight());

    LazyLoadEmptyPage titled(QStringLiteral("Books"), true);
    ASSERT_NE(titled.appBar(), nullptr);
    EXPECT_EQ(titled.appBar()->title(), QStringLiteral("Books"));
    EXPECT_EQ(LazyLoadEmptyPage().appBar(), nullptr);

    // The controller is never started; the test places it in time itself, so the panel positions
    // don't depend on the clock.
    QVariantAnimation controller;
    controller.setStartValue(0.0);
    controller.setEndValue(1.0);
    controller.setDuration(100);
    PanelOffsetAnimation *up = AnimationUtils::buildBottomUpPanelAnim(&controller);
    PanelOffsetAnimation *down = AnimationUtils::buildDropDownPanelAnim(&controller);
    // Offsets are fractions of the panel's own size: y of 1 is one panel height below its place,
    // -1 one height above, and 0 is in place.
    EXPECT_EQ(up->valueAt(0), QPointF(0, 1));
    EXPECT_EQ(down->valueAt(0), QPointF(0, -1));
    EXPECT_EQ(up->valueAt(1), QPointF(0, 0));
    EXPECT_NEAR(up->valueAt(0.5).y(), 0.5, 1e-9); // ease in and out is symmetric
    // A linear run would leave exactly 0.9 of the way at a tenth of the time; more than that left
    // shows the slow start.
    EXPECT_GT(up->valueAt(0.1).y(), 0.9); // starts slowly
    QWidget host;
    host.resize(200, 200);
    auto *panel = new QWidget(&host);
    panel->resize(200, 80);
    // drive() places the panel at once, before the controller moves: 120 plus one panel height of
    // 80 gives 200. At the end of the 100 ms the offset is 0 and the panel rests at 120.
    up->drive(panel, QPoint(0, 120));
    EXPECT_EQ(panel->pos(), QPoint(0, 200)); // one panel height below its place
    controller.setCurrentTime(100);
    EXPECT_EQ(panel->pos(), QPoint(0, 120));
}

TEST_F(ListPiecesTest, PicturesComeFromAssetsOrHttpsWithinTheLimits)
{
    // A packaged picture.
    NetworkImageWrapper asset(QStringLiteral("assets/icons/ic_empty_list.svg"), 40, 32);
    EXPECT_FALSE(asset.image().isNull());

    FakeService service;
    service.serveFile(QStringLiteral("icon.png"), png(8, 8), "image/png");
    service.serveFile(QStringLiteral("huge.png"), png(5000, 20), "image/png");
    service.serveFile(QStringLiteral("logo.svg"),
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
        "height='10' fill='#00f'/></svg>",
        "image/svg+xml");
    const QString icon = service.url(QStringLiteral("icon.png")).toString();

    // Plain http is refused by the default policy: nothing is requested.
    NetworkImageCache::instance().clear();
    NetworkImageWrapper refused(icon, 32, 32);
    ASSERT_TRUE(spinUntil([&] { return NetworkImageCache::instance().failed(icon); }));
    EXPECT_TRUE(refused.image().isNull());
    // A failure in the cache alone could also come from a failed request; the zero count shows
    // that the policy stopped it before it reached the service.
    EXPECT_EQ(service.requestCount(QStringLiteral("icon.png")), 0);
    EXPECT_FALSE(NetworkImageFetcher::isAllowed(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_TRUE(NetworkImageFetcher::isAllowed(QUrl(QStringLiteral("https://res.example/a.png"))));

    {
        // The same address was just recorded as failed. The scope clears that record, which is why
        // it can load here, and the end of the block brings the default policy back.
        ScopedHttpPolicy http;
        NetworkImageWrapper raster(icon, 32, 32);
        ASSERT_TRUE(spinUntil([&] { return !raster.image().isNull(); }));
        EXPECT_EQ(raster.image().size(), QSize(8, 8));
        const QString svg = service.url(QStringLiteral("logo.svg")).toString();
        NetworkImageWrapper vector(svg, 24, 24);
        ASSERT_TRUE(spinUntil([&] { return !vector.image().isNull(); }));
        // The blue rectangle fills the whole view box, so an inner pixel is pure blue if the SVG
        // was really drawn.
        EXPECT_EQ(QColor(vector.image().pixel(5, 5)), QColor(Qt::blue));
        // Too many pixels a side: never decoded.
        const QString huge = service.url(QStringLiteral("huge.png")).toString();
        // 5000 pixels wide against the limit of 4096; the height of 20 is well within it, so one
        // side too long is enough.
        NetworkImageWrapper tooWide(huge, 32, 32);
        spinUntil([&] { return NetworkImageCache::instance().failed(huge); });
        EXPECT_TRUE(NetworkImageCache::instance().failed(huge));
        EXPECT_TRUE(tooWide.image().isNull());
    }
    {
        ScopedHttpPolicy small(64); // at most 64 bytes
        std::optional<FetchedImage> fetched;
        // Calls the fetcher directly, not through a wrapper, to see the result itself: a body over
        // the limit must give no bytes at all, not the first 64.
        whenDone(NetworkImageFetcher::fetch(service.url(QStringLiteral("huge.png")).toString()),
            nav, [&](FetchedImage f) { fetched = std::move(f); });
        ASSERT_TRUE(spinUntil([&] { return fetched.has_value(); }));
        EXPECT_FALSE(fetched->ok());
        EXPECT_TRUE(fetched->bytes.isEmpty());
    }
}

// A wrapper tells when its picture will not come: by `loadFailed` once its fetch fails, at once
// when that is known already; a picture that loads never says so.
TEST_F(ListPiecesTest, AWrapperTellsWhenItsPictureFails)
{
    FakeService service;
    service.serveFile(QStringLiteral("icon.png"), png(8, 8), "image/png");
    const QString icon = service.url(QStringLiteral("icon.png")).toString();
    const QString missing = service.url(QStringLiteral("missing.png")).toString();
    NetworkImageCache::instance().clear();
    ScopedHttpPolicy http;

    NetworkImageWrapper shown(icon, 32, 32);
    NetworkImageWrapper lost(missing, 32, 32);
    // The spies are attached after construction, which is early enough because an outcome not yet
    // known arrives only when the event loop runs.
    QSignalSpy shownFailed(&shown, &NetworkImageWrapper::loadFailed);
    QSignalSpy lostFailed(&lost, &NetworkImageWrapper::loadFailed);
    EXPECT_FALSE(lost.hasFailed()) << "not known yet";
    ASSERT_TRUE(spinUntil([&] { return !shown.image().isNull() && lost.hasFailed(); }));
    EXPECT_EQ(lostFailed.count(), 1);
    EXPECT_EQ(shownFailed.count(), 0);
    EXPECT_FALSE(shown.hasFailed());

    // The failure is now in the cache, so a new wrapper for the same address knows it in its
    // constructor, with no loop run in between.
    const NetworkImageWrapper again(missing, 32, 32);
    EXPECT_TRUE(again.hasFailed()) << "known at once";
}

// A wrapper told to hide itself once its picture fails does so when the fetch fails, and at
// once when that is known already; one whose picture comes stays. A tile tips row so leaves out
// the box of a picture that failed: its title starts at the row's left margin.
TEST_F(ListPiecesTest, AWrapperToldToHideLeavesOutTheBoxOfAFailedPicture)
{
    FakeService service;
    service.serveFile(QStringLiteral("icon.png"), png(8, 8), "image/png");
    const QString icon = service.url(QStringLiteral("icon.png")).toString();
    const QString missing = service.url(QStringLiteral("missing.svg")).toString();
    NetworkImageCache::instance().clear();
    ScopedHttpPolicy http;

    QWidget holder;
    auto *shown = new NetworkImageWrapper(icon, 32, 32, &holder);
    auto *lost = new NetworkImageWrapper(missing, 32, 32, &holder);
    shown->hideWhenFailed();
    lost->hideWhenFailed();
    holder.show();
    // While the fetch is open the box stays, even though hiding was asked for: the wrapper can't
    // know yet that the picture will fail.
    EXPECT_TRUE(lost->isVisible()) << "not known yet";
    ASSERT_TRUE(spinUntil([&] { return !shown->image().isNull() && lost->hasFailed(); }));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(lost->isVisible());

    auto *again = new NetworkImageWrapper(missing, 32, 32);
    again->hideWhenFailed();
    // Joins the holder only after it decided to hide. Showing a parent also shows children that
    // were not hidden explicitly, so the hide and show below prove that this one was.
    again->setParent(&holder);
    holder.hide();
    holder.show();
    EXPECT_FALSE(again->isVisible()) << "hidden at once";
    EXPECT_TRUE(again->isHidden());

    TileTipsItemWidget row({ .title = QStringLiteral("Manage imports"), .picture = missing });
    row.resize(360, 60);
    row.show();
    ASSERT_NE(row.picture(), nullptr);
    EXPECT_TRUE(row.picture()->isHidden());
    // Applies the layout now instead of waiting for its event, so the title's position can be read
    // on the next lines.
    row.layout()->activate();
    const QLabel *title = row.findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    // Equality with the margin means that the hidden picture takes neither its width nor the
    // spacing beside it.
    EXPECT_EQ(title->x(), row.layout()->contentsMargins().left());
}

// An option sheet told to leave out failed pictures: a row whose picture failed starts its text
// at the row's left margin, one whose picture came (a clear one here, so only the text shows)
// keeps its box; without the option a failed picture keeps its empty box.
TEST_F(ListPiecesTest, AnOptionSheetLeavesOutTheBoxOfAFailedPicture)
{
    FakeService service;
    QImage clearImage(8, 8, QImage::Format_ARGB32);
    // Fully transparent, so a loaded picture leaves no ink and the first inked column belongs to
    // the text in each case.
    clearImage.fill(Qt::transparent);
    QByteArray clearPng;
    QBuffer buffer(&clearPng);
    buffer.open(QIODevice::WriteOnly);
    clearImage.save(&buffer, "PNG");
    service.serveFile(QStringLiteral("clear.png"), clearPng, "image/png");
    const QString clear = service.url(QStringLiteral("clear.png")).toString();
    const QString missing = service.url(QStringLiteral("missing.png")).toString();
    // Made once for the whole table, so the cache lasts across the cases. The first waits for the
    // fetch to fail; the third uses the same address and meets a failure that is already known.
    ScopedHttpPolicy http;
    struct Case
    {
        const char *name;
        QString url;
        bool leaveOut;
        bool boxed; // the text starts after the 32-point box
    };
    for (const Case &c : { Case { "failed, left out", missing, true, false },
             Case { "loaded, kept", clear, true, true },
             Case { "failed, option off", missing, false, true } }) {
        SCOPED_TRACE(c.name);
        auto *sheet = new SimpleOptionListSheet({ QStringLiteral("Option") },
            { .iconUrls = { c.url }, .leaveOutFailedIcons = c.leaveOut });
        showSheet(home, sheet);
        ASSERT_TRUE(spinUntil([&] { return sheet->model()->itemCount() == 1; }));
        NetworkImageCache &cache = NetworkImageCache::instance();
        // Either outcome ends the wait, since the table mixes pictures that load with pictures
        // that fail.
        ASSERT_TRUE(spinUntil(
            [&] { return cache.failed(c.url) || !cache.image(c.url, QSize(32, 32)).isNull(); }));
        spinFor(50); // the rows laid out again, then painted
        QListView *list = sheet->listView();
        const QRect row = list->visualRect(sheet->model()->index(0));
        const int x = firstInkColumn(list->viewport()->grab(row).toImage());
        if (c.boxed)
            EXPECT_GE(x, 16 + 32 + 16);
        else
            EXPECT_TRUE(x >= 16 && x < 16 + 32) << x;
        closeRoute(sheet);
        // Carries out pending deletions, so the old sheet is gone before the next case opens its
        // own.
        flushDeletes();
    }
}

namespace {

// A widget that counts its paints.
class CountingWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // Builds a temporary painter that ends with the statement, so painting is over before the
        // event returns.
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

TEST_F(ListPiecesTest, TheWorkRunsOnceAfterTheFirstPaintOrAfterTheFallback)
{
    const struct
    {
        const char *name;
        bool shown;
        bool contextGone;
        int advanceMs; // fake time moved on after the events were handled
        int runs;
    } cases[] = {
        { "painted: runs once, after the paint", true, false, 0, 1 },
        { "painted, then the fallback's time: still once", true, false, 5000, 1 },
        { "never painted: waits for the fallback", false, false, 999, 0 },
        { "never painted: runs at the fallback", false, false, 1000, 1 },
        { "the context went first: never", true, true, 5000, 0 },
    };
    for (const auto &c : cases) {
        // Created before afterFirstPaint() so that the fallback timer runs on fake time, and made
        // anew for each case so that no timer carries over.
        FakeTimers timers;
        auto *widget = new CountingWidget;
        widget->resize(100, 40);
        auto *context = new QObject;
        int runs = 0;
        // Stays at -1 unless the work runs; then it holds the number of paints seen at that
        // moment, and at least 1 proves that a frame came first.
        int paintsAtRun = -1;
        // Registered before the widget is shown, so that its first paint can't be missed.
        afterFirstPaint(widget, context, [&] {
            ++runs;
            paintsAtRun = widget->paints;
        });
        if (c.contextGone)
            delete context;
        EXPECT_EQ(runs, 0) << c.name << ": nothing before the events are handled";
        if (c.shown) {
            nav->push(widget);
            EXPECT_TRUE(spinUntil([widget] { return widget->paints > 0; }, 5000)) << c.name;
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Moves no time but lets timers that are already due fire, so work scheduled with no delay
        // would be caught by the next check.
        timers.advance(0);
        EXPECT_EQ(runs, 0) << c.name << ": not in the turn of the loop that drew the frame";
        if (c.shown)
            timers.advance(first_paint_detail::FirstPaintWatch::kAfterFrameMs); // its timer
        // For a widget never shown this is the whole wait: 999 ms must not be enough and 1000 ms
        // must be. For a painted one the extra 5000 ms shows that the fallback does not run the
        // work again.
        timers.advance(c.advanceMs);
        EXPECT_EQ(runs, c.runs) << c.name;
        if (c.shown && c.runs > 0) {
            EXPECT_GE(paintsAtRun, 1) << c.name << ": the frame came first";
        }
        // A pushed widget is left to the navigator to take down; one never pushed still belongs to
        // the test.
        if (c.shown)
            nav->pop();
        else
            delete widget;
        if (!c.contextGone)
            delete context;
        flushDeletes();
    }
}

} // namespace
