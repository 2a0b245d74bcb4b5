// The book tile and the book labels: the picture decoded at the drawn size and darkened by the
// theme's overlay, the plain card, the more button and check mark, the tap rules with their
// toast, and the label row.

#include "gui/bookmanage/book_item_for_choose_widget.h"
#include "gui/bookmanage/book_item_widget.h"
#include "gui/bookmanage/book_labels.h"
#include "gui/kit/book_cover_picture.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/network_image_cache.h"
#include "gui/theme/app_theme.h"

#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace book_item_widget_test {
namespace {

// The default cover "-" is a plain one, so a tile gets no picture address unless a test passes
// one. The user "u1" is the one SetUp gives the session.
Book bookOf(qint64 id, const QString &name, const QString &cover = QStringLiteral("-"))
{
    Book book(id, QStringLiteral("u1"), name);
    book.cover = cover;
    return book;
}

// Grabbing renders the widget at once, so the colour reflects the book and theme set just before,
// with no wait for a paint event. The point counts pixels of the grabbed image, which match widget
// coordinates only at a device pixel ratio of 1, so sample inside evenly coloured areas.
QColor pixelAt(QWidget *widget, QPoint at)
{
    return QColor(widget->grab().toImage().pixel(at));
}

} // namespace

class BookItemWidgetTest : public KitWindowTest
{
protected:
    // Book 7 becomes the session's current book. The tap rules depend on it: id 7 stands for the
    // current book below and id 5 for another one.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        User user;
        user.id = QStringLiteral("u1");
        session.setUser(user);
        session.setBook(bookOf(7, QStringLiteral("Current")));
    }

    // Every rectangle expected from such a tile is worked out from the 347 x 140 set here, so a
    // change of size has to be carried into those numbers. The page goes onto the navigator, and a
    // test that makes several tiles pops each page before the next.
    BookItemWidget *tile(Book book, BookItemOptions options)
    {
        // On a page of its own, at the size of a tile of the book list.
        auto *page = new QWidget;
        auto *item = new BookItemWidget(std::move(book), std::move(options), session, page);
        item->setGeometry(10, 10, 347, 140);
        nav->push(page);
        return item;
    }

    FakeApi api;
    FixedUserSession session;
    // Names of the books reported through onClick, in order. A test that taps more than once has
    // to clear it between taps.
    QStringList clicks;
};

// Without allowAny the current book is ignored silently and a hidden one is refused with a toast;
// with allowAny both are reported like any other book. Each case gets a tile of its own.
TEST_F(BookItemWidgetTest, TapsFollowTheRules)
{
    struct Case
    {
        const char *what;
        Book book;
        bool allowAny;
        bool clicked;
        QString toast;
    };
    // It has id 5, not the current 7, so the refusal can only come from visible being 0.
    Book hidden = bookOf(5, QStringLiteral("Hidden"));
    hidden.visible = 0;
    const QString hiddenToast = QStringLiteral("Cannot select hidden books");
    const Case cases[] = {
        { "another book", bookOf(5, QStringLiteral("Trip")), false, true, {} },
        { "the current book", bookOf(7, QStringLiteral("Current")), false, false, {} },
        { "a hidden book", hidden, false, false, hiddenToast },
        { "any: the current book", bookOf(7, QStringLiteral("Current")), true, true, {} },
        { "any: a hidden book", hidden, true, true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        api.toasts.clear();
        BookItemWidget *item = tile(c.book,
            { .allowAny = c.allowAny,
                .onClick = [this](const Book &book) { clicks << book.name; } });
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(100, 100));
        // Whole lists are compared, so a click reported twice fails as well as one that is
        // missing. The toast check likewise demands an empty list where the case names no toast.
        EXPECT_EQ(clicks, c.clicked ? QStringList { c.book.name } : QStringList());
        EXPECT_EQ(
            api.toasts.messages(), c.toast.isEmpty() ? QStringList() : QStringList { c.toast });
        nav->pop();
    }
}

TEST_F(BookItemWidgetTest, MoreButtonAndCheckMark)
{
    QStringList more;
    // With default options there is neither an onMore handler nor a selection, and so neither a
    // button nor a check mark: the null pointer and the empty rectangle are how the tile says so.
    BookItemWidget *plain = tile(bookOf(5, QStringLiteral("Trip")), {});
    EXPECT_EQ(plain->moreButton(), nullptr);
    EXPECT_TRUE(plain->checkRect().isEmpty());
    nav->pop();

    BookItemWidget *item = tile(bookOf(5, QStringLiteral("Trip")),
        { .onClick = [this](const Book &book) { clicks << book.name; },
            .onMore = [&more](const Book &book) { more << book.name; },
            .selected = true });
    ASSERT_NE(item->moreButton(), nullptr);
    // QRect::right() is x + width - 1, so the button's last column is 342 in a tile whose last
    // column is 346, which leaves a gap of four pixels.
    EXPECT_EQ(item->moreButton()->geometry().right(), item->width() - 5); // top right
    EXPECT_LT(item->moreButton()->geometry().top(), 10);
    item->moreButton()->click();
    EXPECT_EQ(more, QStringList { "Trip" });
    EXPECT_TRUE(clicks.isEmpty()) << "the more button is no tap on the tile";
    // At the bottom right, 24 from the edges; with checkAtRight at the right middle, 12 from it.
    EXPECT_EQ(item->checkRect(), QRectF(347 - 48, 140 - 48, 24, 24));
    nav->pop();
    BookItemWidget *right
        = tile(bookOf(5, QStringLiteral("Trip")), { .checkAtRight = true, .selected = true });
    // 347 - 36 = 311 leaves 12 to the right of a 24 wide mark, and (140 - 24) / 2 = 58 centres it
    // vertically.
    EXPECT_EQ(right->checkRect(), QRectF(347 - 36, 58, 24, 24));
}

// A wide, short tile (the statistics' book filter keeps 3:1) grows to hold its member row rather
// than cutting it off; a tile whose ratio leaves room keeps that ratio.
TEST_F(BookItemWidgetTest, AShortTileStillHoldsItsMemberRow)
{
    Book shared = bookOf(5, QStringLiteral("Family"));
    // Two members are needed for a member row; the book further down that keeps its default count
    // has none.
    shared.membercount = 2;
    BookItemWidget tile(shared, {}, UserSession::app());
    tile.setAspectRatio(3);
    const int height = tile.heightForWidth(154);
    // 154 / 3 is 51.3, so the ratio alone would give 51. The height must come out larger, because
    // the member row does not fit into that.
    EXPECT_GT(height, qRound(154 / 3.0));
    tile.resize(154, height);
    ASSERT_FALSE(tile.memberRowRect().isEmpty());
    EXPECT_TRUE(QRectF(tile.rect()).contains(tile.memberRowRect()));

    // Chosen, its check mark comes up beside the name, which then ends before the mark.
    tile.setSelected(true);
    // An empty rectangle would make the comparison of edges below meaningless, so the test stops
    // here if there is no mark.
    ASSERT_FALSE(tile.checkRect().isEmpty());
    EXPECT_LE(tile.memberRowRect().right(), tile.checkRect().left());

    BookItemWidget alone(bookOf(6, QStringLiteral("Trip")), {}, UserSession::app());
    alone.setAspectRatio(3);
    EXPECT_TRUE(alone.memberRowRect().isEmpty());
    alone.setAspectRatio(1.5);
    // Without a member row the ratio decides alone: 300 / 1.5 = 200.
    EXPECT_EQ(alone.heightForWidth(300), 200);
}

TEST_F(BookItemWidgetTest, CoverPictureDecodedAtItsSizeAndDarkenedByTheTheme)
{
    FakeImageCloud cloud(api.service);
    // The cache is one instance shared by all tests in the process. Emptying it first makes the
    // download count below start from a picture that really has to be fetched.
    NetworkImageCache::instance().clear();
    // Pure red makes the overlay readable from one channel: 0xFF multiplied by 0xCC / 0xFF gives
    // 0xCC, while green and blue stay 0.
    QImage red(400, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    cloud.putImage(QStringLiteral("cover1"), image_files::encode(red, "png"));
    const QString address = cloud.imageHost() + QStringLiteral("cover1!webporigin");

    BookItemWidget *item = tile(bookOf(5, QStringLiteral("Trip"), address), {});
    EXPECT_EQ(item->coverAddress(), address);
    // Checked before the wait for the picture, so white text must not depend on the download
    // having finished.
    EXPECT_EQ(item->textColor(), QColor(Qt::white));
    ASSERT_TRUE(spinUntil([item] { return item->showsOwnCover(); }));
    EXPECT_EQ(item->coverImage().size(), item->decodeSize());
    // Rounding up keeps the picture from falling short of the tile at fractional ratios: at 1.5
    // the width 520.5 becomes 521 and the height is 210.
    EXPECT_EQ(item->decodeSize(),
        QSize(qCeil(347 * item->devicePixelRatioF()), qCeil(140 * item->devicePixelRatioF())));
    // Red multiplied by the light overlay #CCCCCC, then by the dark one #777777.
    const QPoint inside(200, 120);
    EXPECT_EQ(pixelAt(item, inside), QColor(0xCC, 0, 0));
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_EQ(pixelAt(item, inside), QColor(0x77, 0, 0));
    // The theme is global too, so the light one is put back for the rest of this test and for the
    // tests after it.
    AppTheme::instance().apply(AppTheme::build(false));

    // A larger tile decodes the picture again at its new size.
    item->resize(694, 280);
    // The new decode arrives later than the resize, so the sizes are compared until they agree.
    ASSERT_TRUE(spinUntil([item] { return item->coverImage().size() == item->decodeSize(); }));
    EXPECT_EQ(cloud.downloadCount(QStringLiteral("cover1")), 1) << "the file is fetched once";

    // A plain cover is a card in the theme's card colour with body texts.
    for (const QString &plain : { QStringLiteral("-"), QStringLiteral("--") }) {
        // The tile still holds the red picture on the first pass, so this also shows that setBook
        // drops the former picture when the new cover is plain.
        item->setBook(bookOf(5, QStringLiteral("Trip"), plain));
        EXPECT_TRUE(item->coverAddress().isEmpty());
        EXPECT_TRUE(item->coverImage().isNull());
        EXPECT_EQ(item->textColor(), AppTheme::current().textMain);
        EXPECT_EQ(pixelAt(item, inside), AppTheme::current().cardColor);
    }
    NetworkImageCache::instance().clear();
}

// A picture cover that cannot be fetched (here every address off this machine is refused, as
// offline; the service's default cover among them) shows the packaged default cover, on the
// tile and on the chooser's thumbnail alike, not a grey or empty box; a plain cover stays plain.
TEST_F(BookItemWidgetTest, APictureCoverThatCannotBeFetchedShowsTheDefaultCover)
{
    // A picture or a failure left by an earlier test would decide the outcome before this tile has
    // asked for anything.
    NetworkImageCache::instance().clear();
    const QString unreachable = Book::defaultCover(QStringLiteral("https://res.nelvox.example/"));
    BookItemWidget *item = tile(bookOf(5, QStringLiteral("New"), unreachable), {});
    ASSERT_TRUE(
        spinUntil([unreachable] { return NetworkImageCache::instance().failed(unreachable); }));
    // The same book is set again now that the failure is on record, so the checks below see a tile
    // that chose its cover with that knowledge.
    item->setBook(item->book());
    EXPECT_FALSE(item->showsOwnCover());
    const QImage packaged = NetworkImageCache::instance().filled(
        BookCoverPicture::kPackagedDefault, item->decodeSize());
    // Two null images compare equal, so without this check a missing packaged cover would let the
    // next comparison pass.
    ASSERT_FALSE(packaged.isNull());
    EXPECT_EQ(item->coverImage(), packaged);
    EXPECT_EQ(item->textColor(), QColor(Qt::white));

    // The chooser's row draws the same picture in its thumbnail.
    const auto thumbnailMiddle = [](const Book &book) {
        // The row is painted straight onto a white canvas at ratio 1, so row coordinates are
        // canvas pixels. The sampled point is the thumbnail's centre, 16 being its distance from
        // the left edge, and an unpainted box would read as white.
        QImage canvas(360, BookItemForChooseWidget::kRowHeight, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        BookItemForChooseWidget::row(book, false, true)
            .paint(&painter, canvas.rect(), ListRowPaintState { .devicePixelRatio = 1 });
        painter.end();
        return QColor(canvas.pixel(16 + BookItemForChooseWidget::kThumbWidth / 2,
            BookItemForChooseWidget::kRowHeight / 2));
    };
    const QImage thumbnail
        = NetworkImageCache::instance().filled(BookCoverPicture::kPackagedDefault,
            { BookItemForChooseWidget::kThumbWidth, BookItemForChooseWidget::kThumbHeight });
    EXPECT_EQ(thumbnailMiddle(item->book()),
        QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)));
    // The plain book is the counterpart: its thumbnail is flat grey and must not pick up the
    // default cover.
    EXPECT_EQ(thumbnailMiddle(bookOf(6, QStringLiteral("Plain"))), QColor(0xE0, 0xE0, 0xE0));
    NetworkImageCache::instance().clear();
}

// The label row depends on three things: id -1 adds "Initial Book", more than one member adds
// "Shared" and the count text, and visible 0 adds "Hidden". When none applies no row is made at
// all.
TEST_F(BookItemWidgetTest, LabelRow)
{
    struct Case
    {
        const char *what;
        qint64 id;
        int visible;
        int members;
        QStringList labels;
        QString memberText;
    };
    const Case cases[] = {
        { "nothing applies: no row", 5, 1, 1, {}, {} },
        { "shared", 5, 1, 2, { "Shared" }, "2 Members" },
        { "hidden", 5, 0, 1, { "Hidden" }, {} },
        { "initial, shared, hidden", -1, 0, 3, { "Initial Book", "Shared", "Hidden" },
            "3 Members" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Book book = bookOf(c.id, QStringLiteral("B"));
        book.visible = c.visible;
        book.membercount = c.members;
        // The row comes back without a parent, so the unique_ptr frees it at the end of each pass,
        // the early continue included.
        std::unique_ptr<QWidget> row(BookLabelWrapper::newLayout(book));
        if (c.labels.isEmpty() && c.memberText.isEmpty()) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        QStringList labels;
        // Children are found in the order they were added, so comparing the lists checks the order
        // of the labels as well as their texts.
        for (auto *label : row->findChildren<BaseListLabelWidget *>())
            labels << label->text();
        EXPECT_EQ(labels, c.labels);
        // A row without a count has no such label, which reads here as the empty text the case
        // expects.
        auto *count = row->findChild<QLabel *>(QStringLiteral("bookMemberCount"));
        EXPECT_EQ(count ? count->text() : QString(), c.memberText);
    }
    // The creator label is white on its full colour; the others are tinted.
    BookOwnerHidden owner;
    EXPECT_EQ(owner.text(), "Creator");
    EXPECT_EQ(owner.color(), BookOwnerHidden::labelColor());
    EXPECT_EQ(BookOwnerHidden::labelColor(), QColor(0x32, 0x6B, 0xEB));
    BookLabelHidden hidden;
    EXPECT_EQ(
        hidden.color(), BaseListLabelWidget::backgroundOf(QColor(0x88, 0x4A, 0x39), false, false));
}

TEST_F(BookItemWidgetTest, Screenshots)
{
    ApplicationFontScope fonts;
    FakeImageCloud cloud(api.service);
    NetworkImageCache::instance().clear();
    QImage sky(694, 280, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&sky);
        QLinearGradient gradient(0, 0, 694, 280);
        gradient.setColorAt(0, QColor(0x4F, 0x9D, 0xE8));
        gradient.setColorAt(1, QColor(0xF2, 0xA6, 0x5A));
        p.fillRect(sky.rect(), gradient);
    }
    cloud.putImage(QStringLiteral("sky"), image_files::encode(sky, "png"));
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("tilesPage"));
        page->setAutoFillBackground(true);
        Book trip = bookOf(
            5, QStringLiteral("Trip"), cloud.imageHost() + QStringLiteral("sky!webporigin"));
        trip.membercount = 3;
        Book family = bookOf(7, QStringLiteral("Family"));
        Book old = bookOf(8, QStringLiteral("Old"));
        old.visible = 0;
        const auto more = [](const Book &) {};
        // The three tiles cover a large one with a picture and a member count, the selected
        // current book on a plain card, and a hidden book with its mark at the right middle.
        QList<BookItemWidget *> tiles {
            new BookItemWidget(trip, { .large = true, .onMore = more }, session, page),
            new BookItemWidget(family, { .onMore = more, .selected = true }, session, page),
            new BookItemWidget(old, { .checkAtRight = true, .selected = true }, session, page),
        };
        // A step of 152 leaves 12 between tiles 140 high: the tops are 12, 164 and 316, and the
        // last tile ends at 456. The page of 371 x 468 then has a margin of 12 on every side.
        for (int i = 0; i < tiles.size(); ++i)
            tiles.at(i)->setGeometry(12, 12 + i * 152, 347, 140);
        nav->push(page);
        page->resize(371, 12 + 3 * 152);
        // Only the first tile has a picture to wait for; the other two have plain covers.
        ASSERT_TRUE(spinUntil([&tiles] { return tiles.first()->showsOwnCover(); }));
        const QImage image = renderWidget(page);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            page, QDir(dir).filePath(QStringLiteral("book_tiles_%1.png").arg(look.suffix()))));
        nav->pop();
        flushDeletes();
    });
    NetworkImageCache::instance().clear();
}

} // namespace book_item_widget_test
