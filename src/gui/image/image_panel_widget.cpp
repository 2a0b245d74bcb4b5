/*
 * Shows the attached images as rows of tiles and lets the user pick, upload, preview and remove
 * them. state_ holds the items and decides which tiles and which footer belong on screen; picking,
 * removing and clearing change it, call relayout() to fit the widgets to it and then emit
 * itemsChanged. tiles_ maps an item to its widget and keeps it across relayouts, so pictures stay
 * loaded. Upload reports arrive through a callback registered with the shared processor in the
 * constructor and go by onStatus() to the matching tile. The destructor takes the callback back.
 */
#include "gui/image/image_panel_widget.h"

#include "base/config/image_host_config.h"
#include "base/image/file_upload_processor.h"
#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/image/image_item_widget.h"
#include "gui/image/image_location_sheet.h"
#include "gui/image/image_preview_page.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/icons.h"

#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kRowSpacing = 12;

// The add tile: the card colour, a border in the hint colour at 20 %, the picture icon over
// "Gallery".
class ImageAddTile : public QWidget
{
public:
    ImageAddTile(int size, int corner, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , corner_(corner)
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        setFixedSize(size, size);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(S::current().bill_image_by_gallery());
    }

    void setTileSize(int size, int corner)
    {
        corner_ = corner;
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(withOpacity(theme.hintColor, 0.2), 1));
        p.setBrush(theme.cardColor);
        p.drawRoundedRect(r, corner_, corner_);
        const TextStyle style = theme.bodySmall;
        const QFontMetrics metrics(style.font());
        // A quarter of the tile, but at least 20: a 120 tile gets 30, a 72 tile gets 20 instead of
        // 18. The icon, a gap of 4 and the text line are then centred as one block.
        const int icon = std::max(20, height() / 4);
        const int block = icon + 4 + metrics.height();
        const int top = (height() - block) / 2;
        Icons::paint(
            &p, QRectF((width() - icon) / 2.0, top, icon, icon), Icons::kImage, theme.hintColor);
        p.setFont(style.font());
        p.setPen(theme.hintColor);
        p.drawText(QRect(4, top + icon + 4, width() - 8, metrics.height()), Qt::AlignCenter,
            metrics.elidedText(S::current().bill_image_by_gallery(), Qt::ElideRight, width() - 8));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && onTap_)
            onTap_();
    }

private:
    int corner_;
    std::function<void()> onTap_;
};

// The host row's indicator: the count and the arrow.
class ImageIndicator : public QWidget
{
public:
    ImageIndicator(ImagePanelWidget *panel, bool arrowOnly)
        : panel_(panel)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        if (!arrowOnly) {
            count_ = new ThemedLabel(QString(), [] {
                TextStyle style = AppTheme::current().bodySmall;
                style.pixelSize = 14;
                style.color = AppTheme::current().hintColor;
                return style;
            });
            row->addWidget(count_);
            if (panel) {
                connect(panel, &ImagePanelWidget::itemsChanged, this, [this] { refresh(); });
                connect(panel, &ImagePanelWidget::shownChanged, this, [this] { refresh(); });
            }
        }
        row->addWidget(buildArrowIndicator());
        refresh();
    }

    void refresh()
    {
        // count_ is null when just the arrow is wanted. isHidden() stays false while just a parent
        // is hidden, so the count goes blank when the panel itself is hidden or there is no panel.
        if (count_)
            count_->setText(
                panel_ && !panel_->isHidden() ? panel_->state().countText() : QString());
    }

private:
    QPointer<ImagePanelWidget> panel_;
    QLabel *count_ = nullptr;
};

} // namespace

ImagePanelWidget::ImagePanelWidget(UserSession &session, const QList<FileItemPtr> &initialItems,
    bool locationEntry, QWidget *parent)
    : QWidget(parent)
    , state_(initialItems)
    , locationEntry_(locationEntry)
    , session_(session)
    , grid_(new QVBoxLayout)
    , rows_(new QWidget(this))
    , footer_(new QLabel(this))
{
    tileSize_ = getImageItemSize(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    rows_->setLayout(grid_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    column->addWidget(rows_);
    column->addWidget(footer_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    footer_->setAlignment(Qt::AlignCenter);
    connect(
        footer_, &QLabel::linkActivated, this, [this] { showSheet(this, new ImageLocationSheet); });

    // Reports about items of other panels find no tile and change nothing.
    imageUploadProcessor().addCallback(this, [this](const FileItemPtr &item) { onStatus(item); });
    relayout();
}

ImagePanelWidget::~ImagePanelWidget()
{
    // Comes first, so that no upload report reaches a panel that is being torn down.
    imageUploadProcessor().removeCallback(this);
    // The form closed: what has not started uploading was saved with no record.
    imageUploadProcessor().dropWaiting(queued_);
}

int ImagePanelWidget::getImageItemSize(const QWidget *context)
{
    return Responsive::isMobile(windowSizeOf(context)) ? 72 : 120;
}

int ImagePanelWidget::getImageCorner(const QWidget *context)
{
    // Uses the same test as getImageItemSize(), so 72 goes with 8 and 120 with 16; resizeEvent()
    // relies on this when it compares the size alone.
    return Responsive::isMobile(windowSizeOf(context)) ? 8 : 16;
}

void ImagePanelWidget::onNoImagePermission(const QString &error)
{
    toast(S::current().image_pick_failed());
    if (!error.isEmpty())
        HandledErrors::report(error);
}

QWidget *ImagePanelWidget::buildImageIndicator(ImagePanelWidget *panel, bool arrowOnly)
{
    return new ImageIndicator(panel, arrowOnly);
}

void ImagePanelWidget::clearImages()
{
    state_.clearImages();
    relayout();
    Q_EMIT itemsChanged();
}

void ImagePanelWidget::startChooseImage()
{
    if (!session_.checkLogin())
        return;
    const PickedFiles picked = ImageFileDialogs::current().pickImages(window());
    if (!picked.error.isEmpty()) {
        qWarning() << "=====picking images failed:" << picked.error;
        onNoImagePermission(picked.error);
        return;
    }
    processImage(picked.files);
}

void ImagePanelWidget::processImage(const QStringList &files)
{
    if (files.isEmpty())
        return;
    const QList<FileItemPtr> added = state_.addFiles(files);
    for (const FileItemPtr &item : added)
        qDebug() << "image picked:" << QFileInfo(item->path).size() << "bytes";
    if (!added.isEmpty()) {
        // Remembered for the destructor, which drops what still waits; entries are not taken out
        // when an image is removed. The upload is queued before the tiles exist: a report in
        // between finds no tile, and relayout() then builds it from the item's current status.
        queued_.append(added);
        imageUploadProcessor().addUploadFiles(added, session_);
    }
    relayout();
    Q_EMIT itemsChanged();
}

ImageItemWidget *ImagePanelWidget::tileAt(int index) const
{
    if (index < 0 || index >= state_.count())
        return nullptr;
    return tiles_.value(state_.items().at(index).get());
}

int ImagePanelWidget::placeholderCount() const
{
    return static_cast<int>(placeholders_.size());
}

void ImagePanelWidget::onStatus(const FileItemPtr &item)
{
    const int index = state_.indexOfReported(item);
    if (index < 0)
        return;
    if (ImageItemWidget *tile = tileAt(index); tile && tile->isVisible())
        tile->refreshState(item->status);
}

void ImagePanelWidget::openPreview(const FileItemPtr &item)
{
    // Tiles hand over the item, not an index, because positions shift when an earlier image is
    // removed; the place is looked up at the moment of the tap.
    const int index = static_cast<int>(state_.items().indexOf(item));
    if (index >= 0)
        ImagePreviewPage::open(this, state_.items(), index);
}

void ImagePanelWidget::removeItem(const FileItemPtr &item)
{
    state_.remove(item);
    relayout();
    Q_EMIT itemsChanged();
}

ImageItemWidget *ImagePanelWidget::tileFor(const FileItemPtr &item)
{
    // The [] adds a null entry for a new item, and a tile that was destroyed has turned null as
    // well; both cases build a new one and store it through the reference.
    QPointer<ImageItemWidget> &tile = tiles_[item.get()];
    if (!tile) {
        tile = new ImageItemWidget(
            item, tileSize_, getImageCorner(this),
            [this](const FileItemPtr &tapped) { openPreview(tapped); },
            [this](const FileItemPtr &removed) { removeItem(removed); }, rows_);
    } else {
        tile->setTileSize(tileSize_, getImageCorner(this));
        // setTileSize() does nothing when the size is unchanged, so the item's current status is
        // taken over here. After a real size change this second call finds the same source and
        // starts no further load.
        tile->rebuild();
    }
    return tile;
}

// Takes the grid apart and builds it again from state_.tileRows(): tiles without an item go, row
// layouts are deleted, kept tiles are put into new rows, then the footer is chosen. It must run
// after a change of state_ or tileSize_, otherwise the widgets no longer match them.
void ImagePanelWidget::relayout()
{
    // Tiles of removed items go; the others are moved into the new rows.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        bool kept = false;
        for (const FileItemPtr &item : state_.items())
            kept = kept || item.get() == it.key();
        if (!kept) {
            // Deleted later, because a removal can come from this tile's own mouseReleaseEvent(),
            // which is then still running.
            if (it.value())
                it.value()->deleteLater();
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
    for (QWidget *placeholder : placeholders_)
        placeholder->deleteLater();
    placeholders_.clear();
    // takeAt() hands the item over to the caller. Deleting a layout item does not delete the
    // widget in it, so the tiles outlive their old rows.
    while (QLayoutItem *row = grid_->takeAt(0)) {
        if (QLayout *layout = row->layout()) {
            while (QLayoutItem *cell = layout->takeAt(0))
                delete cell;
        }
        delete row;
    }

    const int corner = getImageCorner(this);
    const auto cell = [this, corner](const ImagePanelState::Tile &tile) -> QWidget * {
        switch (tile.kind) {
        case ImagePanelState::Tile::Kind::Image:
            return tileFor(state_.items().at(tile.index));
        case ImagePanelState::Tile::Kind::Add:
            if (!addTile_)
                addTile_ = new ImageAddTile(
                    tileSize_, corner, [this] { startChooseImage(); }, rows_);
            static_cast<ImageAddTile *>(addTile_)->setTileSize(tileSize_, corner);
            return addTile_;
        case ImagePanelState::Tile::Kind::Placeholder:
            break;
        }
        auto *placeholder = new QWidget(rows_);
        placeholder->setFixedSize(tileSize_, tileSize_);
        placeholders_.append(placeholder);
        return placeholder;
    };

    bool addShown = false;
    for (const QList<ImagePanelState::Tile> &tiles : state_.tileRows()) {
        grid_->addSpacing(kRowSpacing);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        // With a stretch before the first tile and one after each, kColumns + 1 equal gaps share
        // the spare width.
        row->addStretch(1);
        for (int i = 0; i < ImagePanelState::kColumns; ++i) {
            QWidget *view = nullptr;
            if (i < tiles.size()) {
                view = cell(tiles.at(i));
                addShown = addShown || tiles.at(i).kind == ImagePanelState::Tile::Kind::Add;
            } else {
                // A short row keeps the columns of a full one.
                view = new QWidget(rows_);
                view->setFixedSize(tileSize_, tileSize_);
                placeholders_.append(view);
            }
            row->addWidget(view, 0, Qt::AlignTop);
            // A child created while its parent is on screen starts out hidden.
            view->show();
            row->addStretch(1);
        }
        grid_->addLayout(row);
    }
    // When no row has the add tile, it is already out of the layout but still a child of rows_, so
    // it has to be hidden or it would stay at its old place.
    if (addTile_)
        addTile_->setVisible(addShown);

    // Kept in a field so that retranslate() can write the footer again without a new layout.
    footerKind_ = state_.footer(locationEntry_, ImageHostConfig::maybeOverseas());
    retranslate();
    updateGeometry();
}

void ImagePanelWidget::retranslate()
{
    const ThemeData &theme = AppTheme::current();
    switch (footerKind_) {
    case ImagePanelState::Footer::None:
        footer_->hide();
        footer_->clear();
        return;
    case ImagePanelState::Footer::RegionEntry:
        // No bottom inset on the desktop: 24 above and below.
        footer_->setContentsMargins(0, 24, 0, 24);
        footer_->setTextFormat(Qt::RichText);
        // The link colour is set inline, since a link would otherwise take the palette's own link
        // colour. Escaping keeps a character such as & or < in the translation from being read as
        // markup.
        footer_->setText(QStringLiteral("<a href=\"region\" style=\"color:%1\">%2</a>")
                             .arg(theme.bodySmall.color.name(),
                                 S::current().bill_image_overseas_hint().toHtmlEscaped()));
        footer_->setCursor(Qt::PointingHandCursor);
        break;
    case ImagePanelState::Footer::MaxCountHint:
        footer_->setContentsMargins(0, 12, 0, 0);
        footer_->setTextFormat(Qt::PlainText);
        footer_->setText(S::current().bill_image_max_count());
        footer_->unsetCursor();
        break;
    }
    styleText(footer_, theme.bodySmall);
    footer_->show();
}

void ImagePanelWidget::changeEvent(QEvent *event)
{
    // The footer's text and colour are written by hand, so a new language or theme needs this call
    // to reach them.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ImagePanelWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Q_EMIT shownChanged();
}

void ImagePanelWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT shownChanged();
}

void ImagePanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int size = getImageItemSize(this);
    // Other resizes are taken up by the stretches; the tile size changes when the window crosses
    // the mobile limit. tileSize_ is stored before relayout(), so a resize that the new layout
    // causes finds it equal and does not start another one.
    if (size != tileSize_) {
        tileSize_ = size;
        relayout();
    }
}
