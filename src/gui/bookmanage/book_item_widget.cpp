/*
 * Draws one book as a tile and turns taps and key presses into the callbacks of its options. A new
 * book or size goes through loadCover, which asks for the picture at the present pixel size; when
 * imageReady later names the same address, loadCover runs again and replaces the default cover.
 * The places of the name, the member row and the check mark are computed anew from the tile's size
 * whenever they are needed. Mouse and keyboard both end in tap(), where bookTileTap decides what
 * happens.
 */
#include "gui/bookmanage/book_item_widget.h"

#include "base/bookmanage/book_tile_rules.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/toast.h"
#include "gui/kit/book_cover_picture.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <cmath>

namespace {

constexpr int kPadding = 16;
constexpr int kCheckSize = 24;
constexpr int kMoreSize = 32;
// The glyph of the member row.
const QString kGroupGlyph = QStringLiteral("group");

} // namespace

BookItemWidget::BookItemWidget(
    Book book, BookItemOptions options, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , book_(std::move(book))
    , options_(std::move(options))
    , session_(session)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("bookItem"));
    setCursor(Qt::PointingHandCursor);
    // A tile that chooses is a Tab stop, chosen by Return, Enter or Space as by a tap.
    setFocusPolicy(options_.onClick ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(RecordTexts::bookName(book_));
    if (options_.onMore) {
        more_ = new IconButton(Icons::kMore, this);
        more_->setObjectName(QStringLiteral("bookItemMore"));
        more_->setButtonSize(kMoreSize);
        more_->setIconSize(20);
        connect(more_, &QAbstractButton::clicked, this, [this] {
            if (options_.onMore)
                options_.onMore(book_);
        });
    }
    // The cache is shared and reports every address to each tile, so a tile picks out its own.
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this,
        [this](const QString &address) {
            if (address == coverAddress())
                loadCover();
        });
    // The more button stores its icon colour and must be given the new one; the tile's own colours
    // are read while painting, so a repaint is enough for them.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        updateMore();
        update();
    });
    setBook(book_);
}

void BookItemWidget::setBook(Book book)
{
    book_ = std::move(book);
    setAccessibleName(RecordTexts::bookName(book_));
    cover_ = QImage();
    loadCover();
    updateMore();
    update();
}

void BookItemWidget::setSelected(bool selected)
{
    options_.selected = selected;
    update();
}

QString BookItemWidget::coverAddress() const
{
    if (book_.isPureCover())
        return {};
    return book_.getCover(ServerHostConfig::getResUrl(QString()));
}

QSize BookItemWidget::decodeSize() const
{
    const double dpr = devicePixelRatioF();
    // Rounded up, so the picture covers the whole tile: 165 x 101 at a ratio of 1.5 gives 248 x
    // 152.
    return QSize(qCeil(width() * dpr), qCeil(height() * dpr));
}

void BookItemWidget::loadCover()
{
    const QString address = coverAddress();
    // A tile without an area has no size to decode at; the resize that gives it one calls this
    // again.
    if (address.isEmpty() || width() <= 0 || height() <= 0) {
        cover_ = QImage();
        ownCover_ = false;
        return;
    }
    // Until its picture is there (and when it cannot be fetched) the tile shows the default
    // cover; a resized tile decodes its picture again at the new size.
    cover_ = BookCoverPicture::filled(address, decodeSize(), &ownCover_);
    update();
}

QColor BookItemWidget::textColor() const
{
    return book_.isPureCover() ? AppTheme::current().textMain : QColor(Qt::white);
}

// Needed after a change of book, theme or width: the colour follows the kind of cover, and the
// position is counted from the right edge.
void BookItemWidget::updateMore()
{
    if (!more_)
        return;
    more_->setIconColor(withOpacity(textColor(), 0.8));
    more_->move(width() - kMoreSize - 4, 4);
}

namespace {

// Used for measuring as well as for painting. With a different font in one of them, the name's
// height would no longer match the places computed for the check mark and the member row.
QFont tileNameFont()
{
    QFont font = AppTheme::current().bodyLarge.font();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

QRectF BookItemWidget::checkRect() const
{
    if (!options_.selected)
        return {};
    if (options_.checkAtRight)
        return QRectF(
            width() - 12 - kCheckSize, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize);
    // A short tile (the statistics' book filter) has no room under its name for the mark 24
    // from the bottom: it comes at the right middle instead, whole inside the tile.
    const double bottomTop = height() - 24 - kCheckSize;
    // With a name 20 high the limit is 36. A tile 140 high puts the mark at 92, under the name;
    // one 60 high would put it at 12, beside the name, so it moves to the middle, at 18.
    if (bottomTop < kPadding + QFontMetricsF(tileNameFont()).height())
        return QRectF(
            width() - 12 - kCheckSize, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize);
    return QRectF(width() - 24 - kCheckSize, bottomTop, kCheckSize, kCheckSize);
}

void BookItemWidget::setAspectRatio(double ratio)
{
    // A negative ratio counts as none.
    ratio_ = std::max(0.0, ratio);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(ratio_ > 0);
    setSizePolicy(policy);
    // Going from one ratio above 0 to another leaves the size policy equal, and setSizePolicy then
    // does nothing; this call is what makes the layout ask for the height again.
    updateGeometry();
}

int BookItemWidget::heightForWidth(int width) const
{
    return ratio_ > 0 ? std::max(qRound(width / ratio_), contentHeight())
                      : QWidget::heightForWidth(width);
}

// Uses checkRect, which therefore must not call this function in turn. In a tile 347 wide without
// a more button the name ends at 331; a check mark beside it starts at 311 and pulls that end back
// to 307. A tile too narrow for any name gets width 0, not a negative one.
QRectF BookItemWidget::nameRect() const
{
    const double height = QFontMetricsF(tileNameFont()).height();
    double right = width() - kPadding - (more_ ? kMoreSize : 0);
    // On a short tile the check mark comes up beside the name: the name ends before it.
    const QRectF check = checkRect();
    if (!check.isEmpty() && check.top() < kPadding + height)
        right = std::min(right, check.left() - 4);
    return QRectF(kPadding, kPadding, std::max(0.0, right - kPadding), height);
}

// The empty rectangle is the sign for no member row, tested by both paintEvent and contentHeight.
QRectF BookItemWidget::memberRowRect() const
{
    if (!showsMemberCount(book_))
        return QRectF();
    const QRectF name = nameRect();
    return QRectF(kPadding, name.bottom() + 6, name.width(), 16);
}

// With a name 20 high this gives 44 without a member row (16 + 20 + 8) and 66 with one (16 + 20 +
// 6 + 16 + 8). So heightForWidth raises a tile 160 wide at ratio 4 from 40 to at least 44.
int BookItemWidget::contentHeight() const
{
    const QRectF members = memberRowRect();
    const double bottom = members.isEmpty() ? nameRect().bottom() : members.bottom();
    return int(std::ceil(bottom)) + kPadding / 2;
}

QSize BookItemWidget::sizeHint() const
{
    if (ratio_ > 0)
        return QSize(160, qRound(160 / ratio_));
    return QSize(347, 140);
}

void BookItemWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = QRectF(rect());
    QPainterPath clip;
    clip.addRoundedRect(tile, radius(), radius());
    painter.setClipPath(clip);
    if (book_.isPureCover()) {
        painter.fillRect(tile, theme.cardColor);
        // A thin outline, so that a plain card stays a card on a background of the same colour
        // (the book list as a dialog).
        painter.setPen(QPen(theme.dividerColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clip);
        painter.setPen(Qt::NoPen);
    } else {
        NetworkImageWrapper::paintCover(&painter, tile, cover_);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(tile, FontConfigs::getImageOverlay(theme.isDark()));
        // Must be set back before the texts: white multiplied onto the picture leaves it
        // unchanged, so the name and the icons would not be visible.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (pressed_)
        painter.fillRect(tile, withOpacity(textColor(), 0.12));

    const QColor text = textColor();
    const QFont nameFont = tileNameFont();
    painter.setFont(nameFont);
    painter.setPen(text);
    const QRectF name = nameRect();
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont).elidedText(
            RecordTexts::bookName(book_), Qt::ElideRight, name.width()));

    if (const QRectF members = memberRowRect(); !members.isEmpty()) {
        QFont countFont = theme.bodySmall.font();
        countFont.setPixelSize(12);
        Icons::paint(&painter, QRectF(members.topLeft(), QSizeF(16, 16)), kGroupGlyph, text);
        painter.setFont(countFont);
        painter.setPen(text);
        // The 20 are the icon's 16 and a gap of 4.
        painter.drawText(members.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QString::number(book_.membercount));
    }

    if (options_.selected)
        Icons::paint(&painter, checkRect(), Icons::kCheckCircle, text);
    if (hasKeyboardFocus(this)) {
        // The rounded clip would otherwise cut into the outline, which runs close to the edge.
        painter.setClipping(false);
        paintFocusOutline(painter, tile.adjusted(1, 1, -1, -1), radius());
    }
}

void BookItemWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys the tile does not use go to the base class, which ignores them, so that the parent
    // widget can have them.
    if (!options_.onClick || !isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    tap();
}

void BookItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMore();
    loadCover();
}

void BookItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void BookItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Cleared before tap(), so that the tile is not left looking pressed while onClick runs, for
    // instance when that opens a dialog.
    pressed_ = false;
    update();
    if (tapped)
        tap();
    // Runs after the tap, so the tile must still exist when onClick returns.
    QWidget::mouseReleaseEvent(event);
}

void BookItemWidget::tap()
{
    switch (bookTileTap(book_, session_.currentBookId(), options_.allowAny)) {
    case BookTileTap::HiddenToast:
        toast(S::current().book_hide_can_not_select());
        return;
    case BookTileTap::Ignore:
        return;
    case BookTileTap::Choose:
        // Keys are stopped earlier when there is no onClick, but mouse taps get this far without
        // one.
        if (options_.onClick)
            options_.onClick(book_);
        return;
    }
}
