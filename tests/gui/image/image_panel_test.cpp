// The image panel as a form hosts it: picking, the tiles following their uploads, the upload
// log, the lines under the grid, and uploads that outlive the panel.

#include "gui/image/file_upload_log_sheet.h"
#include "gui/image/image_attachment_form_page.h"
#include "gui/image/image_item_widget.h"
#include "gui/image/image_panel_widget.h"
#include "gui/image/image_preview_page.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/image/file_upload_log.h"
#include "base/image/file_upload_processor.h"
#include "base/intl/s.h"

#include "image_views_fixture.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

bool allEnded(const QList<FileItemPtr> &items)
{
    for (const FileItemPtr &item : items)
        if (item->status == FileItem::Status::Waiting || item->status == FileItem::Status::Uploading
            || !item->path.isNull())
            return false;
    return true;
}

void clickAt(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class ImagePanelTest : public ImageViewsTest
{
protected:
    ImagePanelWidget *showPanel(const QList<FileItemPtr> &items = {}, bool locationEntry = false)
    {
        auto *panel = new ImagePanelWidget(UserSession::app(), items, locationEntry);
        nav->push(panel);
        QCoreApplication::processEvents();
        return panel;
    }
};

TEST_F(ImagePanelTest, PickingNeedsASignedInUserAndReportsAFailedDialog)
{
    ImagePanelWidget *panel = showPanel();
    api.signOut();
    clickAt(panel->addTile(), panel->addTile()->rect().center());
    EXPECT_EQ(dialogs.pickCount, 0);
    EXPECT_EQ(api.toasts.messages(), QStringList({ S::current().login_check_not() }));

    api.signIn();
    api.toasts.clear();
    dialogs.picked = { {}, QStringLiteral("portal not available") };
    clickAt(panel->addTile(), panel->addTile()->rect().center());
    EXPECT_EQ(dialogs.pickCount, 1);
    EXPECT_EQ(api.toasts.messages(), QStringList({ S::current().image_pick_failed() }));
    EXPECT_EQ(handled.reports(), QStringList({ QStringLiteral("portal not available") }));
    EXPECT_EQ(panel->state().count(), 0);

    // A cancelled dialog adds nothing and says nothing.
    api.toasts.clear();
    dialogs.picked = {};
    panel->startChooseImage();
    EXPECT_EQ(panel->state().count(), 0);
    EXPECT_TRUE(api.toasts.messages().isEmpty());
}

// The panel asks its host's session for a sign-in, not the application (signed in throughout
// here): a panel of its own and the one of the attachment form alike.
TEST_F(ImagePanelTest, PickingAsksTheHostsSessionToSignIn)
{
    FixedUserSession session;
    const std::function<ImagePanelWidget *()> hosts[] = {
        [&] {
            auto *panel = new ImagePanelWidget(session, {}, false, nullptr);
            nav->push(panel);
            return panel;
        },
        [&] {
            auto *form = new ImageAttachmentFormPage(session, {}, nullptr);
            nav->push(form);
            return form->panel();
        },
    };
    User me;
    me.id = QStringLiteral("u1");
    for (const auto &host : hosts) {
        session.setUser(std::nullopt);
        ImagePanelWidget *panel = host();
        const int prompts = session.loginPrompts();
        const int picks = dialogs.pickCount;
        panel->startChooseImage();
        EXPECT_EQ(session.loginPrompts(), prompts + 1);
        EXPECT_EQ(dialogs.pickCount, picks);

        session.setUser(me);
        dialogs.picked = {};
        panel->startChooseImage();
        EXPECT_EQ(session.loginPrompts(), prompts + 1);
        EXPECT_EQ(dialogs.pickCount, picks + 1);
    }
}

TEST_F(ImagePanelTest, PickedFilesFillTheFreePlacesAndTheGridFollows)
{
    cloud.delayUploads(300);
    ImagePanelWidget *panel = showPanel();
    struct Step
    {
        int picked;
        int count;
        bool addShown;
        int placeholders; // including the empty cells that keep a short row's columns
    };
    // 0 -> 2 -> 3 -> 4 -> 6 (8 picked on 4 places, 2 fit).
    const Step steps[]
        = { { 2, 2, true, 0 }, { 1, 3, true, 2 }, { 1, 4, true, 1 }, { 8, 6, false, 0 } };
    EXPECT_TRUE(panel->addTile()->isVisibleTo(panel));
    EXPECT_EQ(panel->placeholderCount(), 2);
    int made = 0;
    for (const Step &step : steps) {
        QStringList files;
        for (int i = 0; i < step.picked; ++i)
            files << png(QStringLiteral("f%1.png").arg(made++));
        dialogs.picked = { files, {} };
        panel->startChooseImage();
        SCOPED_TRACE(step.count);
        EXPECT_EQ(panel->state().count(), step.count);
        EXPECT_EQ(panel->addTile()->isVisibleTo(panel), step.addShown);
        EXPECT_EQ(panel->placeholderCount(), step.placeholders);
        for (int i = 0; i < step.count; ++i)
            ASSERT_TRUE(panel->tileAt(i));
    }
    EXPECT_EQ(panel->state().items().last()->path, files.path() + QStringLiteral("/f5.png"));
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 6);
}

TEST_F(ImagePanelTest, TilesFollowTheirUploadsAndRemovingOneKeepsItGoing)
{
    cloud.delayUploads(300);
    ImagePanelWidget *panel = showPanel();
    dialogs.picked = { pngs(2), {} };
    panel->startChooseImage();
    const QList<FileItemPtr> items = panel->state().items();
    ImageItemWidget *first = panel->tileAt(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->showsProgress()); // waiting for its task: the small circle
    EXPECT_FALSE(panel->isImagePrepared());

    ASSERT_TRUE(spinUntil([&] { return first->shownStatus() == FileItem::Status::Uploading; }));
    EXPECT_FALSE(first->showsProgress()); // it has its key now
    EXPECT_TRUE(panel->isImagePrepared());

    // Removing the second tile while it uploads: its key is not stored, its upload goes on.
    ImageItemWidget *second = panel->tileAt(1);
    clickAt(second, second->removeRect().center());
    EXPECT_EQ(panel->state().count(), 1);
    EXPECT_EQ(panel->getImageKeys(), QStringList({ items[0]->fileKey }));

    ASSERT_TRUE(spinUntil([&] { return allEnded(items); }));
    EXPECT_EQ(items[1]->status, FileItem::Status::Done);
    EXPECT_EQ(first->shownStatus(), FileItem::Status::Done);
    ASSERT_TRUE(spinUntil([&] { return first->hasPicture(); }));
}

TEST_F(ImagePanelTest, AFailedTileShowsItsMarkAndKeepsTheFormFromSaving)
{
    cloud.refuseTokens(2);
    ImagePanelWidget *panel = showPanel();
    dialogs.picked = { pngs(1), {} };
    panel->startChooseImage();
    ImageItemWidget *tile = panel->tileAt(0);
    ASSERT_TRUE(spinUntil([&] { return tile->showsFailedMark(); }));
    EXPECT_FALSE(tile->showsProgress());
    EXPECT_EQ(tile->source(), ImageItemWidget::Source::LocalFile);
    EXPECT_FALSE(panel->isImagePrepared());
    clickAt(tile, tile->removeRect().center());
    EXPECT_TRUE(panel->isImagePrepared());
    EXPECT_EQ(panel->getImageKeys(), std::nullopt);
}

// The small circle of an uploading tile turns with the clock, a twentieth of a turn every 50 ms;
// on a clock that stands still it stays at one angle however often the tile repaints.
TEST_F(ImagePanelTest, TheUploadingCircleTurnsWithTheClock)
{
    FakeClock clock;
    FileItemPtr item = FileItem::forFile(png(QStringLiteral("turning.png")));
    item->status = FileItem::Status::Uploading;
    ImageItemWidget tile(item, 100, 8, {}, {});
    tile.show();
    ASSERT_TRUE(spinUntil([&] { return tile.hasPicture(); }));
    ASSERT_TRUE(tile.showsProgress());
    const auto shot = [&] { return tile.grab().toImage(); };
    const QImage start = shot();
    spinFor(120); // the timer asks for frames
    EXPECT_EQ(shot(), start);
    clock.advance(50);
    EXPECT_NE(shot(), start);
    clock.advance(950); // a whole turn
    EXPECT_EQ(shot(), start);
}

TEST_F(ImagePanelTest, ALongPressShowsTheUploadLogOrSaysThereIsNone)
{
    cloud.delayUploads(200);
    ImagePanelWidget *panel = showPanel({ FileItem::forFile(png(QStringLiteral("a.png"))) });
    ImageItemWidget *stored = panel->tileAt(0);
    // A right click counts as a long press.
    const QPoint at = stored->rect().center();
    QContextMenuEvent press(QContextMenuEvent::Mouse, at, stored->mapToGlobal(at));
    QCoreApplication::sendEvent(stored, &press);
    EXPECT_EQ(api.toasts.messages(), QStringList({ S::current().image_no_log() }));

    dialogs.picked = { pngs(1), {} };
    panel->startChooseImage();
    ImageItemWidget *uploading = panel->tileAt(1);
    ASSERT_TRUE(spinUntil([&] { return uploading->shownStatus() == FileItem::Status::Uploading; }));
    // A press held long enough counts as a long press.
    QTest::mousePress(uploading, Qt::LeftButton, Qt::NoModifier, uploading->rect().center());
    auto *sheet = qobject_cast<FileUploadLogSheet *>(nav->top());
    ASSERT_TRUE(spinUntil([&] { return (sheet = qobject_cast<FileUploadLogSheet *>(nav->top())); },
        ImageItemWidget::kLongPressMs + 1000));
    QTest::mouseRelease(uploading, Qt::LeftButton, Qt::NoModifier, uploading->rect().center());
    ASSERT_TRUE(spinUntil([&] { return !sheet->lines().isEmpty(); }));
    const QStringList lines = sheet->lines();
    // "2023-11-15 06:13:20 预处理图片 source-size: ..." : the local time and the text.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 预处理图片"))
            .match(lines.first())
            .hasMatch())
        << lines.first().toStdString();
    EXPECT_EQ(qobject_cast<ImagePreviewPage *>(nav->top()), nullptr); // a long press is no tap
}

TEST_F(ImagePanelTest, TheLinesUnderTheGridAndTheIndicator)
{
    ImagePanelWidget *panel = showPanel({ FileItem::forKey(QStringLiteral("k1")) });
    QWidget *indicator = ImagePanelWidget::buildImageIndicator(panel, false);
    indicator->setParent(panel);
    const auto countText = [indicator] {
        const QList<QLabel *> labels = indicator->findChildren<QLabel *>();
        return labels.isEmpty() ? QStringLiteral("<none>") : labels.first()->text();
    };
    EXPECT_FALSE(panel->footer()->isVisibleTo(panel));
    EXPECT_EQ(countText(), QStringLiteral("1"));

    dialogs.picked = { pngs(2), {} };
    panel->startChooseImage();
    EXPECT_EQ(countText(), QStringLiteral("3"));
    EXPECT_EQ(panel->footerKind(), ImagePanelState::Footer::MaxCountHint);
    EXPECT_EQ(panel->footer()->text(), S::current().bill_image_max_count());
    panel->clearImages();
    EXPECT_EQ(countText(), QString());
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 2); // clearing stops no upload

    // The region entry replaces the hint where the device may be abroad.
    ImagePanelWidget *billPanel = showPanel(
        { FileItem::forKey(QStringLiteral("k1")), FileItem::forKey(QStringLiteral("k2")) },
        /*locationEntry=*/true);
    EXPECT_EQ(billPanel->footerKind(),
        ImageHostConfig::maybeOverseas() ? ImagePanelState::Footer::RegionEntry
                                         : ImagePanelState::Footer::MaxCountHint);
}

// Closing the form: the uploads it started go on (a saved record may hold their keys); the
// pictures still waiting for their turn, which no record can hold, are never sent, removed tiles
// included.
TEST_F(ImagePanelTest, UploadsGoOnWhenThePanelIsClosedAndWaitingPicturesAreDropped)
{
    cloud.holdUploads();
    QPointer<ImagePanelWidget> panel = showPanel();
    dialogs.picked = { pngs(ImagePanelState::kMaxImages), {} };
    panel->startChooseImage();
    const QList<FileItemPtr> items = panel->state().items();
    ASSERT_TRUE(api.service.waitForHeld(FileUploadProcessor::kLimit));
    ImageItemWidget *last = panel->tileAt(ImagePanelState::kMaxImages - 1);
    clickAt(last, last->removeRect().center());
    nav->pop();
    flushDeletes();
    ASSERT_FALSE(panel);
    cloud.holdUploads(false);
    api.service.releaseHeld();

    const QList<FileItemPtr> started = items.mid(0, FileUploadProcessor::kLimit);
    ASSERT_TRUE(spinUntil([&] { return allEnded(started); }));
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    for (const FileItemPtr &item : started)
        EXPECT_EQ(item->status, FileItem::Status::Done);
    for (const FileItemPtr &item : items.mid(FileUploadProcessor::kLimit)) {
        EXPECT_EQ(item->status, FileItem::Status::Waiting);
        EXPECT_TRUE(item->fileKey.isNull());
    }
    EXPECT_EQ(cloud.uploadCount(), FileUploadProcessor::kLimit);
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 0);
}

TEST_F(ImagePanelTest, ATapOpensThePreviewAtThatImage)
{
    ImagePanelWidget *panel = showPanel({ FileItem::forFile(png(QStringLiteral("a.png"))),
        FileItem::forFile(png(QStringLiteral("b.png"))) });
    clickAt(panel->tileAt(1), panel->tileAt(1)->rect().center());
    auto *preview = qobject_cast<ImagePreviewPage *>(nav->top());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->currentIndex(), 1);
}
