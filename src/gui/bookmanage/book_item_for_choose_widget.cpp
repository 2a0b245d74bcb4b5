/*
 * Paints the rows of a book chooser without a widget for each. row() packs a book and its choice
 * into a ListSheetRow, whose paint function hands them to paintRow. That works inwards from the
 * row's rectangle: the thumbnail at the left, the control at the right, the name and labels in
 * what lies between. A row is a snapshot, so a changed selection needs a new one.
 */
#include "gui/bookmanage/book_item_for_choose_widget.h"

#include "base/bookmanage/book_tile_rules.h"
#include "base/config/server_host_config.h"
#include "base/texts/record_texts.h"
#include "gui/bookmanage/book_labels.h"
#include "gui/kit/book_cover_picture.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/nx_check_box.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QString kRadioOn = QStringLiteral("radio_button_checked");
// The thumbnail of a plain cover.
const QColor kPlainThumb(0xE0, 0xE0, 0xE0);

void paintRow(QPainter *p, const QRect &rect, const ListRowPaintState &state, const Book &book,
    bool selected, bool singleChoice)
{
    const ThemeData &theme = AppTheme::current();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = QRectF(rect).adjusted(16, 0, -16, 0);

    // The thumbnail.
    const QRectF thumb(area.left(), area.center().y() - BookItemForChooseWidget::kThumbHeight / 2.0,
        BookItemForChooseWidget::kThumbWidth, BookItemForChooseWidget::kThumbHeight);
    QPainterPath clip;
    clip.addRoundedRect(thumb, 6, 6);
    // The inner save and restore limit the rounded clip to the thumbnail; without them the name
    // and the control would be clipped away.
    p->save();
    p->setClipPath(clip);
    const QString address = BookItemForChooseWidget::thumbnailAddress(book);
    if (address.isEmpty()) {
        p->fillRect(thumb, kPlainThumb);
    } else {
        const double dpr = std::max(1.0, state.devicePixelRatio);
        // Rounded up to whole device pixels, so the picture is not smaller than its place: at a
        // ratio of 1.25 the 54 x 36 thumbnail is 67.5 x 45 and is asked for as 68 x 45.
        const QSize px(qCeil(thumb.width() * dpr), qCeil(thumb.height() * dpr));
        // The default cover until (and unless) the book's own picture is there.
        NetworkImageWrapper::paintCover(p, thumb, BookCoverPicture::filled(address, px));
    }
    p->restore();

    // The control at the end.
    const QRectF control(area.right() - 22, area.center().y() - 11, 22, 22);
    if (singleChoice) {
        Icons::paint(p, control, selected ? kRadioOn : Icons::kCircle,
            selected ? theme.colorScheme.secondary : theme.hintColor);
    } else {
        NXCheckBox::paintBox(p, control.adjusted(2, 2, -2, -2), selected);
    }

    // The name over the label row.
    const QRectF text(
        thumb.right() + 12, rect.top(), control.left() - 12 - thumb.right() - 12, rect.height());
    // In a row 400 wide the text runs from 82 to 350, which leaves 12 to the thumbnail ending at
    // 70 and 12 to the control starting at 362.
    const QFont titleFont = theme.bodyMedium.font();
    const QFontMetricsF tm(titleFont);
    // The name and the label row are centred as one block; a book with neither labels nor a count
    // has its name alone in the middle.
    const bool labels = !bookLabelKinds(book).isEmpty() || showsMemberCount(book);
    const double labelHeight = 18;
    const double total = tm.height() + (labels ? 4 + labelHeight : 0);
    const double top = text.center().y() - total / 2;
    p->setFont(titleFont);
    p->setPen(theme.bodyMedium.color);
    p->drawText(QRectF(text.left(), top, text.width(), tm.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        tm.elidedText(RecordTexts::bookName(book), Qt::ElideRight, text.width()));
    if (labels) {
        BookLabelWrapper::paint(
            p, QRectF(text.left(), top + tm.height() + 4, text.width(), labelHeight), book);
    }

    // The divider under the row.
    p->setPen(QPen(theme.dividerColor, 0));
    // QRect's bottom() is the last pixel row inside, so adding 0.5 hits its middle: a row from 0
    // with height 68 draws at 67.5, still within the row.
    p->drawLine(
        QPointF(area.left(), rect.bottom() + 0.5), QPointF(area.right(), rect.bottom() + 0.5));
    p->restore();
}

} // namespace

QString BookItemForChooseWidget::thumbnailAddress(const Book &book)
{
    if (book.isPureCover())
        return {};
    return book.getCover(ServerHostConfig::getResUrl(QString()));
}

ListSheetRow BookItemForChooseWidget::row(const Book &book, bool selected, bool singleChoice)
{
    // The paint function holds the book and flags by copy, because the list runs it after row()
    // has returned.
    return { .checked = selected,
        .height = kRowHeight,
        .paint =
            [book, selected, singleChoice](
                QPainter *p, const QRect &rect, const ListRowPaintState &state) {
                paintRow(p, rect, state, book, selected, singleChoice);
            },
        .title = RecordTexts::bookName(book) };
}
