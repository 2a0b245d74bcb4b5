/*
 * Shows attached pictures on a black page and saves the one on view to a file. The gallery holds
 * the current index: its page changes reach onPageChanged(), which sets the Save action and the
 * thumbnail mark, while a thumbnail click only asks the gallery to move. Saving fetches the
 * picture's remote copy under a loading dialog, then asks for a path and writes the bytes, with a
 * toast for the outcome.
 */
#include "gui/image/image_preview_page.h"

#include "base/image/image_save.h"
#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/image/image_gallery_view.h"
#include "gui/image/image_load_log_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

ImagePreviewPage::ImagePreviewPage(
    const QList<FileItemPtr> &items, int initialIndex, QWidget *parent)
    : BasePage(parent)
    , items_(items)
{
    setFocusPolicy(Qt::StrongFocus);
    auto *close = new IconButton(Icons::kClose);
    close->setIconColor(Qt::white);
    connect(close, &QAbstractButton::clicked, this, [this] { closePage(); });
    save_ = NXAppBar::buildSimpleBarAction([this] { saveImage(); }, { .iconColor = Qt::white });
    bar_ = NXAppBar::build(QString(),
        { .actions = { save_ },
            .backgroundColor = Qt::black,
            .centerTitle = true,
            .leading = close,
            .withDivider = false });
    // The gallery is built before the thumbnails and the connections because they read its index
    // or bind to it.
    gallery_ = new ImageGalleryView(items_, initialIndex, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(gallery_, 1);
    // One picture needs no strip, so thumbnails_ stays null and later code has to test it.
    if (items_.size() >= 2) {
        thumbnails_ = new ImageThumbnailStrip(items_, this);
        thumbnails_->setCurrent(gallery_->currentIndex());
        layout->addSpacing(12);
        layout->addWidget(thumbnails_);
        layout->addSpacing(12);
        connect(thumbnails_, &ImageThumbnailStrip::squareClicked, gallery_,
            &ImageGalleryView::animateToPage);
    }
    // These connections come after the gallery has taken its initial index, so the direct
    // onPageChanged() call below sets up Save for the first picture.
    connect(gallery_, &ImageGalleryView::pageChanged, this, &ImagePreviewPage::onPageChanged);
    connect(gallery_, &ImageGalleryView::tapped, this, [this] { closePage(); });
    connect(gallery_, &ImageGalleryView::doubleTapped, this, &ImagePreviewPage::showLoadLog);
    onPageChanged(gallery_->currentIndex());
}

void ImagePreviewPage::open(QWidget *context, const QList<FileItemPtr> &items, int index)
{
    gotoPage(context, new ImagePreviewPage(items, index));
}

int ImagePreviewPage::currentIndex() const
{
    return gallery_->currentIndex();
}

void ImagePreviewPage::onStart()
{
    gallery_->setFocus();
}

void ImagePreviewPage::retranslate()
{
    // save_ is held as a plain QWidget, so the text is set only when the bar action really is a
    // button.
    if (auto *button = qobject_cast<QAbstractButton *>(save_))
        button->setText(S::current().common_save());
    bar_->setActions(bar_->options().actions);
}

void ImagePreviewPage::onPageChanged(int index)
{
    // value() gives a null item for an index outside the list, so an empty list or an index of -1
    // hides Save instead of reading past the end.
    const FileItemPtr item = items_.value(index);
    // Only a picture with a remote copy can be saved from here.
    save_->setVisible(item && item->isUrl());
    bar_->setActions(bar_->options().actions);
    if (thumbnails_)
        thumbnails_->setCurrent(index);
}

void ImagePreviewPage::saveImage()
{
    // The item is picked once, at the click; what the gallery shows later doesn't change which
    // picture is saved.
    const FileItemPtr item = items_.value(currentIndex());
    const QString url = item ? item->buildImageUrl(false) : QString();
    if (url.isEmpty()) {
        toast(ImageTexts::kImageUrlEmpty);
        return;
    }
    // Both callbacks hold a copy of this handle, and every way out of them has to close it, or the
    // loading dialog would stay up.
    const LoadingDialogHandle busy = showLoadingDialog(this, {}, false);
    whenDone(
        NetworkImageFetcher::fetch(url, { .maxBytes = kAttachmentMaxBytes }), this,
        [this, busy](FetchedImage fetched) {
            // The lambda isn't mutable, so its captured handle is const; close() is called on a
            // local copy.
            LoadingDialogHandle dialog = busy;
            if (!fetched.ok()) {
                toast(S::current().image_save_failed());
                dialog.close();
                return;
            }
            // The path is asked for only after the bytes are in, so a failed download never brings
            // up the file dialog.
            const std::optional<QString> path
                = ImageFileDialogs::current().saveImagePath(window(), ImageSave::suggestedName());
            // No path means that no file was chosen: nothing is written and no toast appears, but
            // the loading dialog still closes below.
            if (path)
                toast(ImageSave::writeFile(*path, fetched.bytes)
                        ? S::current().image_saved()
                        : S::current().image_save_failed());
            dialog.close();
        },
        [busy](const TaskFailure &) {
            LoadingDialogHandle dialog = busy;
            toast(S::current().image_save_failed());
            dialog.close();
        });
}

void ImagePreviewPage::showLoadLog(int index)
{
    // An index without a page opens nothing.
    GalleryPage *page = gallery_->page(index);
    if (!page)
        return;
    auto *log = new ImageLoadLogWidget(page->loadLog(), [] {});
    showSheet(this,
        new NXDialogReact({ .child = log, .contentPadding = QMargins(), .withCancel = true }),
        { .showAsDialog = true });
}

// The page paints its whole area itself, as no child covers the 12 pixel gaps above and below the
// thumbnails.
void ImagePreviewPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

// Key presses that the focused gallery ignores travel up to this page, its parent. Escape is
// accepted here so that it goes no further; other keys get the base handling.
void ImagePreviewPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closePage();
        event->accept();
        return;
    }
    BasePage::keyPressEvent(event);
}
