// The book editor in a window over the fake service: the name checks, the type sheet and the
// start-day row, a new book saved and the editor closed, the cover sheet's cells and its stored
// list, the uploaded-cover road through the crop page and the object store, the registered page
// ("editBook") and screenshots of a new and an edited book.

#include "base/book/book_manager.h"
#include "base/book/book_type_cover_lists.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "base/links/page_targets.h"
#include "gui/book/book_submit_page.h"
#include "gui/book/choose_book_cover_sheet.h"
#include "gui/book/choose_book_type_sheet.h"
#include "gui/image/image_crop_page.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/main_header_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/book_pages.h"
#include "gui/shell/page_catalog.h"

#include "support/fake_api.h"
#include "support/fake_book_service.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace book_submit_page_test {
namespace {

using Json = FakeService::Json;

// Picks what the test queued instead of opening the platform's dialog.
class QueuedImagePicker final : public ImageFileDialogs
{
public:
    // Puts itself in for the platform's dialogs for as long as it lives, so a test just declares
    // one as a local and the destructor takes it out again.
    QueuedImagePicker() { ImageFileDialogs::install(this); }
    ~QueuedImagePicker() override { ImageFileDialogs::install(nullptr); }
    // What `pickImage` answers. Reading it does not use it up: the same path is given again until
    // the test sets another, and an empty value means that no file was picked.
    std::optional<QString> next;
    PickedFiles pickImages(QWidget *) override { return {}; }
    std::optional<QString> saveImagePath(QWidget *, const QString &) override { return {}; }
    std::optional<QString> pickImage(QWidget *) override { return next; }
};

// The pages here work with the application's own session, so `api.signIn` alone decides who the
// user is. The same book 7 lies in the local database and with the fake book service, so an edit
// can be followed on both sides. Pictures from the network are switched off by default, and the
// tests that need them turn them on over a fake image cloud.
class BookSubmitPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // These switches are static and hold for the whole run, so `TearDown` turns them on again
        // for the tests that follow.
        MainHeaderWidget::setNetworkCoversEnabled(false);
        BookCoverCell::setNetworkImagesEnabled(false);
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("books.db")), QString());
        BookManager::bookManager().setDatabase(db.get());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookManager::bookManager().init();
        Book trip(7, QStringLiteral("u1"), QStringLiteral("Trip"));
        BookConfig config;
        // The range "m10" stands for a month that starts on day 10, which the editor is expected
        // to show as start day 10.
        config.setRangeValue(QStringLiteral("m10"));
        trip.config = config;
        BookDao(db.get()).insertOrReplace(trip);
        // Handed over as text and parsed again, so the service holds a record of its own and a
        // save must really reach it to change it.
        books.books.append(Json::parse(trip.toJson().dump()));
        // "Travel" carries the range "all", and the test of a new book relies on it: choosing this
        // type hides the start-day row. It is row 1 of the type sheet, counted from 0.
        books.types = Json::array(
            { FakeBookService::type(1, "Daily"), FakeBookService::type(2, "Travel", "all") });
        books.covers = Json::array(
            { "https://img.nelvox.example/c1.jpg", "https://img.nelvox.example/c2.jpg" });
    }
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        // Pictures are fetched apart from the service's requests and have their own count, so they
        // are waited for as well, for up to 5 seconds.
        spinUntil([] { return NetworkImageFetcher::pendingFetches() == 0; }, 5000);
        KitWindowTest::TearDown();
        api.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
        MainHeaderWidget::setNetworkCoversEnabled(true);
        BookCoverCell::setNetworkImagesEnabled(true);
    }

    // A null book tells the editor to make a new one. The navigator holds the page, and the
    // pointer is good until its route is closed.
    BookSubmitPage *openNew()
    {
        auto *page = new BookSubmitPage(nullptr, UserSession::app(), db.get());
        nav->push(page);
        return page;
    }

    // Taps row `row` of the list sheet on top once its rows are there.
    template<typename Sheet> void tapRow(int row)
    {
        // The sheet may still be opening or loading, so the wait asks for the sheet on top, its
        // list and enough rows. Row 1 needs an item count of at least 2.
        ASSERT_TRUE(spinUntil([this, row] {
            Sheet *sheet = top<Sheet>();
            return sheet && sheet->listView() && sheet->model()->itemCount() > row;
        }));
        QListView *list = top<Sheet>()->listView();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // `visualRect` is given in the coordinates of the viewport, so the click must go to the
        // viewport and not to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QTemporaryDir dir;
    FakeApi api;
    // Built on the service inside `api`, so it has to be declared after `api` and is destroyed
    // before it.
    FakeBookService books { api.service };
    std::unique_ptr<Database> db;
};

TEST_F(BookSubmitPageTest, ANewBookIsCheckedTypedAndSavedThenTheEditorCloses)
{
    BookSubmitPage *page = openNew();
    ASSERT_NE(page->typeRow(), nullptr);
    EXPECT_TRUE(page->startDayRow()->isVisibleTo(page));

    page->save();
    EXPECT_EQ(api.toasts.messages().value(0), S::current().book_name_empty());
    // 24 letters and two spaces are 26 characters. After trimming, all 24 letters must be left, so
    // the limit may cut the spaces but no letter.
    page->nameItem()->setText(QString(24, u'a') + QStringLiteral("  "));
    EXPECT_EQ(page->nameItem()->text().trimmed().size(), 24) << "the field takes 24 characters";

    // The type's default range "all" hides the start-day row.
    page->openTypeSheet();
    tapRow<ChooseBookTypeSheet>(1);
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(page->presenter().type()->name, "Travel");
    EXPECT_FALSE(page->startDayRow()->isVisibleTo(page));

    bool closed = false;
    std::optional<Book> saved;
    QObject::connect(page, &QObject::destroyed, [&closed] { closed = true; });
    // The book is copied out of the signal, because the page is already gone when it is checked.
    QObject::connect(page, &BookSubmitPage::saved, [&saved](const Book &book) { saved = book; });
    page->nameItem()->setText(QStringLiteral("  Holiday  "));
    page->save();
    ASSERT_TRUE(spinUntil([&closed] { return closed; }));
    ASSERT_TRUE(saved.has_value());
    // The field "v" holds the book as JSON text. The spaces around the name are gone from it, and
    // the type and range are those of the chosen "Travel".
    const Json sent = Json::parse(
        api.service.lastRequest(QStringLiteral("book/submit"))->field("v").toStdString());
    EXPECT_EQ(sent["name"], "Holiday");
    EXPECT_EQ(sent["type"], 2);
    EXPECT_EQ(sent["range"], "all");
    // Looked up under the id the saved book came back with, since a new book has none that the
    // test could know beforehand.
    EXPECT_EQ(BookDao(db.get()).findById(saved->bookId)->name, "Holiday");
}

TEST_F(BookSubmitPageTest, TheCoverSheetOffersOwnImagePlainAndStoredCovers)
{
    BookSubmitPage *page = openNew();
    page->openCoverSheet();
    // Four cells: the own image, the plain cover and the two covers of the service, which
    // therefore sit at index 2 and 3.
    ASSERT_TRUE(spinUntil([this] {
        auto *sheet = top<ChooseBookCoverSheet>();
        return sheet && sheet->cells().size() == 4;
    }));
    const QList<BookCoverCell *> cells = top<ChooseBookCoverSheet>()->cells();
    EXPECT_EQ(cells[0]->kind(), BookCoverCell::Kind::OwnImage);
    EXPECT_EQ(cells[1]->kind(), BookCoverCell::Kind::Plain);
    EXPECT_EQ(cells[3]->url(), "https://img.nelvox.example/c2.jpg");
    cells[1]->tap();
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    // "-" is the value kept for the plain cover, and the preview must follow the choice at once.
    EXPECT_EQ(page->presenter().cover(), "-");
    EXPECT_EQ(page->preview()->coverInUse(), "-");

    // Within a day the stored list is shown without asking again.
    page->openCoverSheet();
    ASSERT_TRUE(spinUntil([this] {
        auto *sheet = top<ChooseBookCoverSheet>();
        return sheet && sheet->cells().size() == 4;
    }));
    top<ChooseBookCoverSheet>()->cells()[2]->tap();
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(page->presenter().cover(), "https://img.nelvox.example/c1.jpg");
    // One request for two openings: the second sheet got its covers from the stored list.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("settings/headimages")), 1);
}

TEST_F(BookSubmitPageTest, TypesAndCoversAnsweredAfterASignOutAreNeitherStoredNorShown)
{
    struct Case
    {
        const char *name;
        // The opening call is a pointer to a member function, so the same steps run for both
        // sheets. `shown` counts what the sheet on top shows, and `stored` tells whether a list
        // reached the database.
        void (BookSubmitPage::*open)();
        std::function<int()> shown;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        { "types", &BookSubmitPage::openTypeSheet,
            [this] { return top<ChooseBookTypeSheet>()->model()->itemCount(); },
            [this] { return !BookTypeCoverLists::loadLocalTypes(db.get()).isEmpty(); } },
        { "covers", &BookSubmitPage::openCoverSheet,
            [this] { return int(top<ChooseBookCoverSheet>()->cells().size()); },
            [this] { return !BookTypeCoverLists::loadLocalCovers(db.get()).isEmpty(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BookSubmitPage *page = openNew();
        // Answers are held before the sheet opens, so its request is certain to be still open when
        // the user signs out.
        api.service.holdAnswers();
        (page->*c.open)();
        ASSERT_TRUE(api.service.waitForHeld(1));
        // Compared with later instead of with zero, because a sheet can have entries of its own
        // before any answer, such as the own-image and plain covers.
        const int shownBefore = c.shown();
        api.signOut();
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        // Lets work left over from the answer run, so that a late change of the sheet or the
        // database would be caught below.
        QTest::qWait(20);
        EXPECT_EQ(c.shown(), shownBefore);
        EXPECT_FALSE(c.stored());

        // Signed in again, the list is still due: nothing was stamped.
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        EXPECT_TRUE(BookTypeCoverLists::typesNeedRefresh(2));
        EXPECT_TRUE(BookTypeCoverLists::coversNeedRefresh(2));
        nav->popToFirst();
    }
}

TEST_F(BookSubmitPageTest, AnOwnImageIsCroppedUploadedAndShownInThePreview)
{
    FakeImageCloud cloud(api.service);
    QueuedImagePicker picker;
    // 1600 by 900 is about 1.78 to 1 and the cover about 2.48 to 1, so the picture does not fit as
    // it is and the crop has to cut some of its height.
    picker.next = image_files::writePng(dir.path(), QStringLiteral("photo.png"), QSize(1600, 900));
    BookSubmitPage *page = openNew();
    page->startCustomImage();
    ASSERT_TRUE(spinUntil([this] {
        auto *crop = top<ImageCropPage>();
        return crop && crop->cropView()->hasImage();
    }));
    const QRectF frame = top<ImageCropPage>()->cropView()->frameRect();
    // Written as 1080.0 to keep the division from being one of whole numbers, which would give 2
    // instead of about 2.48.
    EXPECT_NEAR(frame.width() / frame.height(), 1080.0 / 435, 0.01);
    top<ImageCropPage>()->save();
    ASSERT_TRUE(spinUntil([page] { return page->presenter().cover().contains("!headimages"); }));
    ASSERT_EQ(cloud.uploadCount(), 1);
    // The cover is the image host, the key of the upload and the ending "!headimages", not the
    // path of the local file.
    EXPECT_EQ(
        page->presenter().cover(), cloud.imageHost() + cloud.uploads().first().key + "!headimages");
    EXPECT_EQ(page->preview()->coverInUse(), page->presenter().cover());
    EXPECT_TRUE(spinUntil([this, page] { return nav->top() == page; }))
        << "the busy dialog is closed through its handle";
}

TEST_F(BookSubmitPageTest, TheNewestUploadWinsAndEachRoadClosesOnlyItsOwnBusyDialog)
{
    FakeImageCloud cloud(api.service);
    QueuedImagePicker picker;
    BookSubmitPage *page = openNew();
    const QString before = page->presenter().cover();
    // Picks a picture, crops it and waits until its upload has reached the store.
    const auto uploadRoad = [&](const QString &name, int uploads) {
        picker.next = image_files::writePng(dir.path(), name, QSize(1600, 900));
        page->startCustomImage();
        ASSERT_TRUE(spinUntil([this] {
            auto *crop = top<ImageCropPage>();
            return crop && crop->cropView()->hasImage();
        }));
        top<ImageCropPage>()->save();
        ASSERT_TRUE(spinUntil([&] { return cloud.uploadCount() == uploads; }));
        ASSERT_NE(top<LoadingDialog>(), nullptr);
    };

    // The store holds its answers back: the first road's comes after the second road has
    // started. Its busy dialog is closed by a tap beside it.
    cloud.holdUploads();
    uploadRoad(QStringLiteral("first.png"), 1);
    // A point in the corner, beside the dialog's panel. Closing the busy dialog does not stop the
    // upload, whose answer is still to come.
    QTest::mouseClick(top<LoadingDialog>(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    uploadRoad(QStringLiteral("second.png"), 2);
    ASSERT_TRUE(api.service.waitForHeld(2));
    ASSERT_EQ(FakeApi::repliesInFlight(), 2);
    const QPointer<LoadingDialog> secondBusy = top<LoadingDialog>();

    // The first answer arrives: overtaken, it changes nothing and closes no other dialog.
    ASSERT_EQ(api.service.releaseHeld(1), 1);
    ASSERT_TRUE(spinUntil([] { return FakeApi::repliesInFlight() <= 1; }));
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a wrong
    // change of the cover or the dialog time to show.
    spinFor(50);
    EXPECT_EQ(page->presenter().cover(), before);
    EXPECT_EQ(top<LoadingDialog>(), secondBusy.data());

    // Then the second road's.
    ASSERT_EQ(api.service.releaseHeld(), 1);
    // The last upload is the second road's, so its key must end up in the cover although the first
    // answer arrived as well.
    const QString second = cloud.imageHost() + cloud.uploads().last().key + "!headimages";
    EXPECT_TRUE(spinUntil([&] { return page->presenter().cover() == second; }, 10000));
    EXPECT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
}

TEST_F(BookSubmitPageTest, TheRegisteredEditorEditsTheNamedBookAndOpensAsADialogOnTheDesktop)
{
    // The current book (here the local default book) needs no stored row.
    registerBookPages();
    // `create` gives a page that is in no navigator, so the test owns it and deletes it through
    // the `unique_ptr`.
    std::unique_ptr<QWidget> current(PageCatalog::create(BookSubmitArgs { .editBook = -1 }));
    ASSERT_NE(qobject_cast<BookSubmitPage *>(current.get()), nullptr);
    EXPECT_EQ(static_cast<BookSubmitPage *>(current.get())->presenter().editBook()->bookId, -1);
    current.reset();
    // Without a book (the book list's "New Book") it makes a new one; a gone book opens nothing.
    std::unique_ptr<QWidget> fresh(PageCatalog::create(BookSubmitArgs {}));
    ASSERT_NE(qobject_cast<BookSubmitPage *>(fresh.get()), nullptr);
    EXPECT_FALSE(static_cast<BookSubmitPage *>(fresh.get())->presenter().isEdit());
    fresh.reset();
    EXPECT_EQ(PageCatalog::create(BookSubmitArgs { .editBook = 404 }), nullptr);

    BookDao dao(db.get());
    ASSERT_TRUE(dao.findById(7).has_value());
    // The editor and the test share this record, so the new name must show in it after the save,
    // without reading the database again.
    auto shared = std::make_shared<Book>(*dao.findById(7));
    auto *page = new BookSubmitPage(shared, UserSession::app(), db.get());
    nav->push(page);
    EXPECT_EQ(page->typeRow(), nullptr) << "an existing book keeps its type";
    EXPECT_EQ(page->nameItem()->text(), "Trip");
    EXPECT_EQ(page->presenter().startDay(), 10);
    // Day 1 is the ordinary start of a month and needs no setting: the config holding "m10" has to
    // disappear, both from the record and from the service's copy.
    page->presenter().chooseStartDay(1);
    page->nameItem()->setText(QStringLiteral("Road trip"));
    page->save();
    // The closed page may be deleted by now, so the pointer is compared and not followed.
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() != page; }));
    EXPECT_EQ(shared->name, "Road trip") << "the opener's record changed in place";
    EXPECT_FALSE(shared->config.has_value());
    EXPECT_TRUE(books.find(7)->at("config").is_null());

    BookSubmitPage::show(home, std::make_shared<Book>(*dao.findById(7)), UserSession::app());
    // Routes are counted from 0, so the one on top is at the depth minus one.
    EXPECT_EQ(nav->kindAt(nav->depth() - 1), Navigator::Kind::Dialog);
}

// A picture cover fetched after the header was built: while it is on its way the default cover
// shows in its place, and the book entry is drawn for a picture (white name and arrow on a
// translucent pill) as the balance texts are; then its own picture shows.
TEST_F(BookSubmitPageTest, TheHeaderBookEntryIsWhiteOverThePictureCoverAndTheDefaultBeforeIt)
{
    FakeImageCloud cloud(api.service);
    MainHeaderWidget::setNetworkCoversEnabled(true);
    QImage art(108, 44, QImage::Format_RGB32);
    art.fill(QColor(0x3B, 0x82, 0xF6));
    cloud.putImage(QStringLiteral("late"), image_files::encode(art, "png"));
    MainHeaderWidget header(UserSession::app());
    const auto *name = header.bookEntry()->findChild<QLabel *>();
    ASSERT_NE(name, nullptr);
    // The picture cannot have arrived at the checks that follow, since the event loop has not run
    // since this call. They see the state before it.
    header.setCover(cloud.imageHost() + QStringLiteral("late!webporigin"));
    EXPECT_TRUE(header.hasImageCover()) << "the default cover while the picture is fetched";
    EXPECT_FALSE(header.showsOwnCover());
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(Qt::white));
    ASSERT_TRUE(spinUntil([&header] { return header.showsOwnCover(); }));
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The plain cover is no picture, so the name goes back from white to the theme's main text
    // colour.
    header.setCover(QStringLiteral("-"));
    EXPECT_EQ(name->palette().color(QPalette::WindowText), AppTheme::current().textMain);
}

TEST_F(BookSubmitPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    FakeImageCloud cloud(api.service);
    MainHeaderWidget::setNetworkCoversEnabled(true);
    QImage art(1080, 435, QImage::Format_RGB32);
    {
        // The braces end the painter before the image is encoded below, as a painter must be
        // finished with an image before it is used elsewhere.
        QPainter painter(&art);
        QLinearGradient gradient(0, 0, art.width(), art.height());
        gradient.setColorAt(0, QColor(0x3B, 0x82, 0xF6));
        gradient.setColorAt(1, QColor(0x8B, 0x5C, 0xF6));
        painter.fillRect(art.rect(), gradient);
    }
    cloud.putImage(QStringLiteral("cover1"), image_files::encode(art, "png"));
    const QString coverUrl = cloud.imageHost() + QStringLiteral("cover1!webporigin");
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        nav->resize(520, 900);
        BookSubmitPage *created = openNew();
        created->chooseCover(coverUrl);
        created->nameItem()->setText(
            look.chinese ? QStringLiteral("旅行") : QStringLiteral("Travel"));
        // Until its picture is fetched the preview shows another cover, so the screenshot waits
        // for the book's own.
        ASSERT_TRUE(spinUntil([created] { return created->preview()->showsOwnCover(); }));
        spinFor(50);
        EXPECT_EQ(look.dark, meanLightness(renderWidget(created)) < 0.5);
        EXPECT_TRUE(saveWidgetScreenshot(created,
            QDir(outDir).filePath(
                QStringLiteral("book_submit_page_new_") + look.suffix() + ".png")));
        nav->pop();
        flushDeletes();

        auto edited = std::make_shared<Book>(*BookDao(db.get()).findById(7));
        // Set on this copy alone and not stored, so the next theme reads book 7 from the database
        // as it was.
        edited->cover = coverUrl;
        auto *page = new BookSubmitPage(edited, UserSession::app(), db.get());
        nav->push(page);
        ASSERT_TRUE(spinUntil([page] { return page->preview()->showsOwnCover(); }));
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(page,
            QDir(outDir).filePath(
                QStringLiteral("book_submit_page_edit_") + look.suffix() + ".png")));
        nav->pop();
        flushDeletes();
    });
}

} // namespace
} // namespace book_submit_page_test
