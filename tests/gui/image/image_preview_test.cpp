// The image preview: where it starts, what a page shows for local, network and missing
// pictures, the download log, and every way a save can end.

#include "gui/image/image_gallery_view.h"
#include "gui/image/image_load_log_widget.h"
#include "gui/image/image_preview_page.h"

#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"

#include "image_views_fixture.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>
#include <QUuid>

// Opens the preview on items backed by a fake image host and checks the gallery, the thumbnails,
// the download log and saving against what that host holds. remote puts a picture on the host and
// keeps its bytes in hostBytes under the same key, so that a saved file can be compared with them,
// while local gives an item that has only a file. open takes the new page from the top of the
// navigator, and settled then waits for a gallery page to finish loading, which has to come before
// its picture or its log is read.
class ImagePreviewTest : public ImageViewsTest
{
protected:
    // A picture with a remote copy on the image host.
    FileItemPtr remote(QSize size = QSize(80, 60))
    {
        // A new key for each picture, so neither the host's copy nor a cached download of an
        // earlier one can answer for it.
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        hostBytes[key] = image_files::encode(image_files::quarters(size), "png");
        cloud.putImage(key, hostBytes[key]);
        return FileItem::forKey(key);
    }
    FileItemPtr local(const QString &name) { return FileItem::forFile(png(name)); }
    QHash<QString, QByteArray> hostBytes;

    ImagePreviewPage *open(const QList<FileItemPtr> &items, int index)
    {
        ImagePreviewPage::open(home, items, index);
        auto *page = qobject_cast<ImagePreviewPage *>(nav->top());
        QCoreApplication::processEvents();
        return page;
    }
    // Every state but Idle and Loading counts as settled, a failure too, so a caller still checks
    // which state it got.
    bool settled(GalleryPage *page)
    {
        return spinUntil([page] {
            return page->state() != GalleryPage::State::Loading
                && page->state() != GalleryPage::State::Idle;
        });
    }
};

TEST_F(ImagePreviewTest, OpensAtTheTappedImageWithItsThumbnailMarked)
{
    ImagePreviewPage *page = open({ local("a.png"), local("b.png"), remote() }, 2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentIndex(), 2);
    ASSERT_TRUE(page->thumbnails());
    EXPECT_EQ(page->thumbnails()->current(), 2);
    EXPECT_TRUE(page->saveButton()->isVisibleTo(page)); // the third has a remote copy

    // Another thumbnail moves the gallery; the mark and the Save button follow.
    QTest::mouseClick(page->thumbnails(), Qt::LeftButton, Qt::NoModifier,
        page->thumbnails()->squareRect(0).center());
    EXPECT_EQ(page->currentIndex(), 0);
    EXPECT_EQ(page->thumbnails()->current(), 0);
    EXPECT_FALSE(page->saveButton()->isVisibleTo(page)); // local pictures are not saved from here
    QTest::keyClick(page->gallery(), Qt::Key_Right);
    EXPECT_EQ(page->currentIndex(), 1);

    // One picture: no thumbnails.
    ImagePreviewPage *single = open({ local("c.png") }, 0);
    EXPECT_EQ(single->thumbnails(), nullptr);
}

TEST_F(ImagePreviewTest, PagesShowTheLocalFileTheNetworkPictureOrWhyNot)
{
    // An image just uploaded: its temporary file and its key.
    FileItemPtr uploaded = remote();
    // The item can now be shown from either source, and the sizes tell which one was used: 30 by
    // 20 in the file, 80 by 60, the default of remote, on the host.
    uploaded->path = png(QStringLiteral("uploaded.png"), QSize(30, 20));
    FileItemPtr missing = FileItem::forKey(QStringLiteral("never-uploaded"));
    ImagePreviewPage *page
        = open({ uploaded, remote(QSize(90, 60)), missing, std::make_shared<FileItem>() }, 0);

    GalleryPage *fromFile = page->gallery()->page(0);
    ASSERT_TRUE(settled(fromFile));
    EXPECT_EQ(fromFile->state(), GalleryPage::State::Shown);
    EXPECT_EQ(fromFile->image().size(), QSize(30, 20)); // the local file, not the host's copy
    // Nothing was downloaded for this page, so it has no log.
    EXPECT_EQ(fromFile->loadLog(), nullptr);
    // Showing the local file does not hide Save: the item has a key as well.
    EXPECT_TRUE(page->saveButton()->isVisibleTo(page));

    page->gallery()->jumpToPage(1);
    GalleryPage *fromHost = page->gallery()->page(1);
    ASSERT_TRUE(settled(fromHost));
    EXPECT_EQ(fromHost->image().size(), QSize(90, 60));
    ASSERT_TRUE(fromHost->loadLog());
    EXPECT_TRUE(fromHost->loadLog()->done());

    page->gallery()->jumpToPage(2);
    GalleryPage *failed = page->gallery()->page(2);
    ASSERT_TRUE(settled(failed));
    EXPECT_EQ(failed->state(), GalleryPage::State::Failed);
    EXPECT_EQ(failed->message(), QStringLiteral("Load Error! HTTP 404 Not Found"));

    page->gallery()->jumpToPage(3);
    // An item with neither path nor key has nothing to load, so its state is read at once, without
    // waiting.
    EXPECT_EQ(page->gallery()->page(3)->state(), GalleryPage::State::None);
    EXPECT_EQ(page->gallery()->page(3)->message(), ImageTexts::kPreviewNone);
}

TEST_F(ImagePreviewTest, ZoomStaysBetweenOneAndFour)
{
    ImagePreviewPage *page = open({ local("a.png") }, 0);
    GalleryPage *shown = page->gallery()->page(0);
    ASSERT_TRUE(settled(shown));
    // Twenty presses in a row have to end exactly at the upper limit. After the 0 key has set the
    // zoom back to 1.0, one step down has to end at the lower one.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(page->gallery(), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(shown->zoom(), GalleryPage::kMaxZoom);
    QTest::keyClick(page->gallery(), Qt::Key_0);
    EXPECT_DOUBLE_EQ(shown->zoom(), 1.0);
    QTest::keyClick(page->gallery(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(shown->zoom(), GalleryPage::kMinZoom);
}

TEST_F(ImagePreviewTest, TheDownloadLogShowsTheStepsAndClearsTheCache)
{
    const FileItemPtr item = remote();
    ImagePreviewPage *page = open({ item }, 0);
    ASSERT_TRUE(settled(page->gallery()->page(0)));
    page->showLoadLog(0);
    auto *dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_TRUE(dialog);
    auto *log = dialog->findChild<ImageLoadLogWidget *>();
    ASSERT_TRUE(log);
    const QStringList lines = log->lines();
    // Title, elapsed time, host and at least one progress line. The test stops here on a shorter
    // list, since the indexes below would read past its end.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], S::current().image_load_log_title());
    EXPECT_TRUE(lines[1].startsWith(S::current().image_load_log_elapsed_prefix()))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Host: ") + cloud.imageHost());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("percent=100.00%; download: ")));

    EXPECT_EQ(cloud.downloadCount(item->fileKey), 1);
    QTest::mouseClick(log->clearButton(), Qt::LeftButton);
    // The host's count shows who answered. Opening the page made it 1, and a fetch served from the
    // cache would leave it there, so 2 proves that the button dropped the cached copy.
    const FetchedImage again = FakeApi::await(NetworkImageFetcher::fetch(item->buildImageUrl()));
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(cloud.downloadCount(item->fileKey), 2);

    // A local picture has no download: the first lines only.
    const ImageLoadLogWidget none(nullptr, [] {});
    // Without a log there is no elapsed line, and the host line ends after its prefix.
    EXPECT_EQ(none.lines(),
        QStringList({ S::current().image_load_log_title(), QStringLiteral("Host: ") }));
}

TEST_F(ImagePreviewTest, SavingEndsWithTheRightMessageAndAlwaysClosesTheBusyDialog)
{
    // The suggested file name contains the date, so the clock is set to noon local time on 5 March
    // 2024, which gives the 2024-03-05 checked below.
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toMSecsSinceEpoch());
    struct Case
    {
        const char *name;
        bool onHost;
        // The save dialog's answer: nullopt is a cancel, a path is the place the user chose.
        std::optional<QString> target;
        QStringList toasts;
        bool written;
    };
    const QString folder = files.path();
    const Case cases[] = {
        { "cancelled", true, std::nullopt, {}, false },
        { "saved", true, folder + QStringLiteral("/saved.jpg"), { S::current().image_saved() },
            true },
        { "download failed", false, folder + QStringLiteral("/never.jpg"),
            { S::current().image_save_failed() }, false },
        { "write failed", true, folder + QStringLiteral("/no/such/folder/x.jpg"),
            { S::current().image_save_failed() }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api.toasts.clear();
        dialogs.saveCount = 0;
        dialogs.savePath = c.target;
        // The host has no picture under the key "missing", so that download ends in an error.
        const FileItemPtr item = c.onHost ? remote() : FileItem::forKey(QStringLiteral("missing"));
        ImagePreviewPage *page = open({ item }, 0);
        page->saveImage();
        // The preview is on top again only when the busy dialog is gone. If a save left the dialog
        // open, this wait would run out and fail the test.
        ASSERT_TRUE(spinUntil([&] { return nav->top() == page; }));
        // A toast could still come after the dialog has closed, and the cancelled case must show
        // that none does, so a little more time passes before the comparison.
        spinFor(50);
        EXPECT_EQ(api.toasts.messages(), c.toasts);
        // The download comes before the save dialog: when it fails, the user is not asked for a
        // place at all.
        EXPECT_EQ(dialogs.saveCount, c.onHost ? 1 : 0);
        if (c.onHost) {
            EXPECT_TRUE(dialogs.lastSuggestedName.startsWith(QStringLiteral("Nelvox_2024-03-05-")));
        }
        // A cancelled save has no target, and the first operand keeps the empty optional from
        // being read.
        EXPECT_EQ(c.target && QFile::exists(*c.target), c.written);
        if (c.written) {
            QFile saved(*c.target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            // The host's bytes are PNG data while the target is named saved.jpg, so encoding the
            // picture again to suit the name would show up here.
            EXPECT_EQ(
                saved.readAll(), hostBytes.value(item->fileKey)); // the cached bytes as they are
        }
        // Takes this case's preview off, so that the next one does not open on top of it.
        nav->pop();
    }
}
