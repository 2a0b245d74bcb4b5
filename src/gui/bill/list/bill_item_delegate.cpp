/*
 * Measures and paints the rows of a bill list: group headers, bill rows and the side rows of
 * imports and plans. sizeHint and paint both fetch the row's data from BillListModel; rowHeight
 * then adds up the line heights, and paintRow picks the painter for the row's kind. The painters
 * step down through the same line constants that rowHeight adds, so a change to one needs the same
 * change in the other. Headers first choose between one and two lines by measuring their texts,
 * and measuring and painting have to use the same width for that choice to agree.
 */
#include "gui/bill/list/bill_item_delegate.h"

#include "base/intl/s.h"

#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/category_painter.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/tag_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// The outlined flag label of a row ("Exclude"): hint colour, size 10, radius 2. Gives its width.
int paintRowFlagLabel(QPainter *painter, int x, int centerY, const QString &text)
{
    const ThemeData &theme = AppTheme::current();
    QFont font = theme.bodySmall.font();
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    // Three pixels of padding on each side of the text, and a height of 14 centred on centerY. A
    // text 30 wide gives a box 36 wide, and that 36 is returned so the caller can step its x past
    // the label.
    const QRect box(x, centerY - 7, metrics.horizontalAdvance(text) + 6, 14);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Without a pen the box is a plain 15 % fill; the pen is set again below because the text is
    // drawn with it.
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(theme.hintColor, 0.15));
    painter->drawRoundedRect(box, 2, 2);
    painter->setFont(font);
    painter->setPen(theme.hintColor);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
    return box.width();
}

// The book chip of an account's list: the name in the hint colour at size 10, outlined in the
// hint colour at 20 %, radius 2. Gives its width.
int paintRowBookChip(QPainter *painter, int x, int centerY, int maxWidth, const QString &name)
{
    const ThemeData &theme = AppTheme::current();
    QFont font = theme.bodySmall.font();
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    // The padding counts towards maxWidth. With a limit of 120, a name 150 wide gives a chip of
    // 120 and is elided to the 114 left between the paddings.
    const int width = qMin(metrics.horizontalAdvance(name) + 6, maxWidth);
    const QRect box(x, centerY - 7, width, 14);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(withOpacity(theme.hintColor, 0.2));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel outline on pixel centres; on the whole-pixel edge,
    // antialiasing would spread it over two pixels.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter->setFont(font);
    painter->setPen(theme.hintColor);
    painter->drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
        metrics.elidedText(name, Qt::ElideRight, width - 6));
    painter->restore();
    return width;
}

// The thumbnail square of a row: the picture when it is there, else the empty box.
void paintRowThumbnail(QPainter *painter, const QRect &box, const QString &url)
{
    const ThemeData &theme = AppTheme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, 2, 2);
    // The clip rounds the picture and the empty box alike, as both are drawn as plain rectangles.
    painter->setClipPath(clip);
    // The picture is asked for in device pixels so that it stays sharp on scaled screens: a box of
    // 40 at a ratio of 2 needs 80 pixels.
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qRound(box.width() * ratio), qRound(box.height() * ratio));
    const QImage image
        = url.isEmpty() ? QImage() : NetworkImageCache::instance().image(url, pixels);
    // Null both for an empty url and while the cache has no picture to give.
    if (image.isNull()) {
        painter->fillRect(box, withOpacity(theme.hintColor, 0.2));
    } else {
        // Scales until the picture covers the box, then cuts out its middle. For 80 x 80 pixels, a
        // 400 x 200 picture becomes 160 x 80 and is read from x = 40, so nothing is distorted and
        // the sides are lost.
        const QImage scaled
            = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawImage(box, scaled,
            QRect((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                pixels.width(), pixels.height()));
    }
    painter->restore();
}

// The card of a row in `rect`: its top corners rounded on the first row of a group or list, its
// bottom ones on the last.
QPainterPath rowCardShape(const QRect &rect, const BillListRowData &row)
{
    // Corners left unset stay square, so the rows between the first and the last join into one
    // card.
    CornerRadii radii;
    if (row.roundTop)
        radii.topLeft = radii.topRight = Dimens::kRadius;
    if (row.roundBottom)
        radii.bottomLeft = radii.bottomRight = Dimens::kRadius;
    return roundedPath(rect, radii);
}

} // namespace

BillItemDelegate::BillItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// The key under which rowHeight stores a height: rows with equal keys share the first height
// computed. Whatever changes a row's height has to change its key too, or rows get the height of
// another layout. Headers use 1 to 3, bill rows start at 10 and side rows lie above both.
int BillItemDelegate::kindKey(const BillListRowData &row, bool twoLine)
{
    if (row.kind == BillListRowData::Kind::Group)
        return row.hint.isEmpty() ? (twoLine ? 3 : 1) : 2;
    if (row.kind == BillListRowData::Kind::ImportBill
        || row.kind == BillListRowData::Kind::PlanBill) {
        // The padding times 4 leaves the two lowest bits to the tags (1) and the picture (2): a
        // padding of 12 with tags and no picture adds 48 + 1 = 49. Each kind has a block of 100,
        // which holds paddings up to 24 (24 * 4 + 3 = 99).
        return 100 + int(row.kind) * 100 + row.side->paddingV * 4
            + (row.side->tags.isEmpty() ? 0 : 1) + (row.side->imageKey.isEmpty() ? 0 : 2);
    }
    return 10 + int(row.content.arrangement()) * 2 + (row.content.hasTagLine() ? 1 : 0);
}

// Whether a header needs its figures on a second line at this row width. The padding is taken off
// here because paintHeader makes the same test with the width of its padded content; with
// different widths, two lines could be painted into a row measured for one. Headers with a hint
// are excluded, as their second line holds the hint.
bool BillItemDelegate::twoLineAt(const BillListRowData &row, int width)
{
    return row.kind == BillListRowData::Kind::Group && row.hint.isEmpty() && width > 0
        && headerTwoLine(row.title, row.rightText, width - 2 * kPaddingH);
}

// The width matters only through the one-line or two-line choice of a header, so the cache needs
// no width in its key and survives resizing. Rows other than headers and bills must have `side`
// set.
int BillItemDelegate::rowHeight(const BillListRowData &row, int width) const
{
    const bool twoLine = twoLineAt(row, width);
    const int key = kindKey(row, twoLine);
    const auto cached = heights_.constFind(key);
    if (cached != heights_.constEnd())
        return *cached;
    int height = 0;
    if (row.kind == BillListRowData::Kind::Group) {
        // 20 for the first line and 18 for a second one, which holds either the hint or the
        // figures; paintHeader uses the same two numbers.
        height = kHeaderTopMargin + 2 * kPaddingV + 20 + (row.hint.isEmpty() && !twoLine ? 0 : 18);
    } else if (row.kind != BillListRowData::Kind::Bill) {
        height = 2 * row.side->paddingV + kTitleLine + kLineGap + sideSecondLine(row)
            + (row.side->tags.isEmpty() ? 0 : kTagLine);
    } else {
        const int tags = row.content.hasTagLine() ? kTagLine : 0;
        switch (row.content.arrangement()) {
        case BillRowArrangement::IconsAndInfo:
        case BillRowArrangement::IconsOnly:
            height = kTitleLine + kLineGap + kSecondLine + tags;
            break;
        case BillRowArrangement::InfoOnly:
            // The information run stands at the right and the tags at the left in the same band
            // under the title, so the taller of the two counts rather than their sum.
            height = qMax(kTitleLine + tags, kTitleLine + kLineGap + kSecondLine);
            break;
        case BillRowArrangement::Plain:
            height = kTitleLine + tags;
            break;
        }
        height += 2 * kPaddingV;
    }
    heights_.insert(key, height);
    return height;
}

QSize BillItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const BillListModel *>(index.model());
    const BillListRowData *row = model ? model->rowAt(index.row()) : nullptr;
    // An index of another model, or one without row data, gets the default size; paint draws
    // nothing for it.
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    // A list view asks with no rect: its rows are as wide as its viewport.
    int width = option.rect.width();
    if (width <= 0) {
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            width = view->viewport()->width();
    }
    // The height is worked out for at least 200 pixels, so a view without a width yet does not
    // force headers onto two lines.
    return { qMax(option.rect.width(), 200), rowHeight(*row, qMax(width, 200)) };
}

void BillItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const BillListModel *>(index.model());
    const BillListRowData *row = model ? model->rowAt(index.row()) : nullptr;
    if (!row)
        return;
    const BillListViewOptions &options = model->options();
    // Headers react to the mouse in every list, bill rows only where they can be clicked, and side
    // rows not at all.
    const bool hovered = (option.state & QStyle::State_MouseOver)
        && (row->kind == BillListRowData::Kind::Group
            || (row->kind == BillListRowData::Kind::Bill && options.canClick));
    paintRow(painter, option.rect, *row, options.iconStyle, options.withDivider,
        options.withPrefixDot, hovered, model->selectionMode());
    // The current row of a list that holds the keys (reached by Tab or moved in by a key).
    const auto *view = qobject_cast<const BillListView *>(option.widget);
    // Drawn after the row, which would otherwise cover the outline with its card colour.
    if ((option.state & QStyle::State_HasFocus) && view && view->showsKeyMark())
        paintFocusOutline(*painter, QRectF(option.rect).adjusted(2, 1, -2, -1), 8);
}

// The left margin of 16 and the box size are counted again in paintBill, where the row's text
// starts 12 to the right of the box; move both together.
QRect BillItemDelegate::checkBoxRect(const QRect &rowRect)
{
    return { rowRect.left() + 16, rowRect.center().y() - kCheckBoxSize / 2, kCheckBoxSize,
        kCheckBoxSize };
}

void BillItemDelegate::paintRow(QPainter *painter, const QRect &rect, const BillListRowData &row,
    int iconStyle, bool withDivider, bool withPrefixDot, bool hovered, bool checkBox) const
{
    if (row.kind == BillListRowData::Kind::Group)
        paintHeader(painter, rect, row, hovered);
    else if (row.kind != BillListRowData::Kind::Bill)
        paintSide(painter, rect, row);
    else
        paintBill(painter, rect, row, iconStyle, withDivider, withPrefixDot, hovered, checkBox);
}

// The second line grows with a thumbnail taller than the text. Measuring and painting share this,
// so the tags under it land where the height left room for them.
int BillItemDelegate::sideSecondLine(const BillListRowData &row)
{
    return qMax(kSecondLine, row.side->imageKey.isEmpty() ? 0 : row.side->thumbnailSize);
}

// Paints the amount first, then the title in the width left beside it, and in the same way the
// account text before the date and remark on the second line. What is at the right keeps its
// place, and the text at the left is elided.
void BillItemDelegate::paintSide(
    QPainter *painter, const QRect &rect, const BillListRowData &row) const
{
    const ThemeData &theme = AppTheme::current();
    const BillSideRowContent &c = *row.side;
    const bool dark = theme.isDark();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The fills below are plain rectangles; the clip gives them the rounded corners of the card.
    painter->setClipPath(rowCardShape(rect, row));
    painter->fillRect(rect, theme.cardColor);
    painter->fillRect(QRect(rect.left() + kPaddingH, rect.top(), rect.width() - 2 * kPaddingH, 1),
        theme.dividerColor);

    // Marker: the type dot, or the number in the plan on its circle.
    int x = rect.left() + kPaddingH;
    const int centerY = rect.center().y();
    painter->setPen(Qt::NoPen);
    // Both markers leave a gap of 12 before the text: it starts 17 after the padding behind the
    // dot, and 40 after it behind the circle of 28.
    if (c.number.isEmpty()) {
        painter->setBrush(getBillColor(c.colorType, dark));
        painter->drawEllipse(QRectF(x, centerY - 2.5, 5, 5));
        x += 5 + 12;
    } else {
        const QRectF circle(x, centerY - 14, 28, 28);
        painter->setBrush(c.future ? theme.colorScheme.secondary : theme.hintColor);
        painter->drawEllipse(circle);
        QFont font = theme.bodySmall.font();
        font.setPixelSize(12);
        font.setWeight(QFont::Bold);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(circle, Qt::AlignCenter, c.number);
        x += 28 + 12;
    }

    // QRect::right() is the last column inside the rect, so the 1 makes this the edge just past
    // the content. A rect at 0 with a width of 300 has right() = 299, and the result is 300 -
    // kPaddingH.
    const int right = rect.right() - kPaddingH + 1;
    const int top = rect.top() + c.paddingV;
    // Amount over the account text.
    TextStyle amountStyle = theme.bodyLarge;
    amountStyle.pixelSize = 16;
    const QFontMetrics amountMetrics(amountStyle.font());
    const int amountWidth = amountMetrics.horizontalAdvance(c.moneyText);
    painter->setFont(amountStyle.font());
    painter->setPen(getBillColor(c.colorType, dark));
    painter->drawText(QRect(right - amountWidth, top, amountWidth, kTitleLine),
        Qt::AlignVCenter | Qt::AlignRight, c.moneyText);
    const TextStyle small = theme.bodySmall;
    const QFontMetrics smallMetrics(small.font());
    int descWidth = 0;
    if (!c.descinfo.isEmpty()) {
        // At most a third of the line, so the date and remark keep the rest: with 240 between
        // marker and edge, the account text gets up to 80. The 2 extra pixels keep a text that
        // just fits from being elided.
        descWidth = qMin(smallMetrics.horizontalAdvance(c.descinfo) + 2, (right - x) / 3);
        painter->setFont(small.font());
        painter->setPen(small.color);
        painter->drawText(
            QRect(right - descWidth, top + kTitleLine + kLineGap, descWidth, kSecondLine),
            Qt::AlignVCenter | Qt::AlignRight,
            smallMetrics.elidedText(c.descinfo, Qt::ElideRight, descWidth));
    }

    // Title, struck through when reimbursed.
    TextStyle titleStyle = theme.bodyLarge;
    titleStyle.pixelSize = 16;
    const QFontMetrics titleMetrics(titleStyle.font());
    // Keeps 12 free before the amount. On a very narrow row the difference turns negative, and the
    // lower bound makes it 0.
    const QString title
        = titleMetrics.elidedText(c.title, Qt::ElideRight, qMax(0, right - amountWidth - 12 - x));
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    painter->setFont(titleStyle.font());
    painter->setPen(titleStyle.color);
    painter->drawText(
        QRect(x, top, titleWidth, kTitleLine), Qt::AlignVCenter | Qt::AlignLeft, title);
    // The line is as long as the elided title, not the full one, so it ends with the visible text.
    if (c.struckThrough) {
        painter->setPen(QPen(titleStyle.color, 1.5));
        painter->drawLine(
            QPointF(x, top + kTitleLine / 2.0), QPointF(x + titleWidth, top + kTitleLine / 2.0));
    }

    // Second line: thumbnail, flag label, date and remark.
    const int lineTop = top + kTitleLine + kLineGap;
    // May be more than kSecondLine when there is a thumbnail; picture, label and texts are centred
    // on this height.
    const int lineHeight = sideSecondLine(row);
    const int lineCenter = lineTop + lineHeight / 2;
    int ix = x;
    if (!c.imageKey.isEmpty()) {
        paintRowThumbnail(painter,
            QRect(ix, lineCenter - c.thumbnailSize / 2, c.thumbnailSize, c.thumbnailSize),
            row.thumbnailUrl);
        ix += c.thumbnailSize + 2;
    }
    if (!c.flagLabel.isEmpty())
        ix += paintRowFlagLabel(painter, ix, lineCenter, c.flagLabel) + 4;
    // With an account text of 80, 88 are taken off at the right, 8 of them as a gap; without one
    // nothing is reserved.
    const int room = qMax(0, right - (descWidth ? descWidth + 8 : 0) - ix);
    painter->setFont(small.font());
    painter->setPen(small.color);
    painter->drawText(QRect(ix, lineTop, room, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
        smallMetrics.elidedText(c.dateText, Qt::ElideRight, room));

    // The 2 pixels above the tags are taken out of kTagLine, so the row height needs to add
    // kTagLine alone.
    if (!c.tags.isEmpty()) {
        TagWidget::paintTinyRow(
            painter, QRect(x, lineTop + lineHeight + 2, qMax(0, right - x), kTagLine - 2), c.tags);
    }
    painter->restore();
}

// Divides one line between the title at the left and the figures at the right, and elides what
// does not fit. It first tries both texts whole, then shortens the figures, then the title too,
// and last drops below the least widths. Callers compare the returned texts with the ones they
// passed in to learn whether anything was cut, so a text that fits must come back unchanged. Empty
// figures take neither width nor gap.
BillItemDelegate::HeaderFit BillItemDelegate::fitHeader(
    const QFontMetrics &metrics, const QString &title, const QString &right, int width)
{
    // Two pixels of slack on each text: the whole-pixel advance of a mixed Chinese and Latin
    // text can fall short of what eliding measures, which cut "2024年6月" to "2024年…".
    const auto need = [&metrics](const QString &text) {
        return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 2;
    };
    constexpr int kGap = 8;
    const int titleNeed = need(title);
    const int rightNeed = need(right);
    const int gap = right.isEmpty() ? 0 : kGap;
    HeaderFit fit;
    // The figures get all the width left and are aligned right in it. In a width of 300, a title
    // needing 100 and figures needing 150 make 258 with the gap, so the figures' box is 192 wide.
    if (titleNeed + gap + rightNeed <= width) {
        fit.title = title;
        fit.titleWidth = titleNeed;
        fit.right = right;
        fit.rightWidth = width - titleNeed - gap;
        return fit;
    }
    // The least the title keeps: its first word (the day's date) and an ellipsis.
    const QString firstWord = title.section(u' ', 0, 0, QString::SectionSkipEmpty);
    // A title of one word has nothing to drop and keeps its full need. The outer minimum covers a
    // rest so short that the ellipsis would be wider than the text it replaces.
    const int titleKeep = qMin(titleNeed,
        firstWord.size() < title.trimmed().size() ? need(firstWord + QStringLiteral("…"))
                                                  : titleNeed);
    // The least the figures keep before the title gives way: an ellipsis and their last amount
    // (what follows the last label's colon or blank), so the labels go first.
    const qsizetype cut
        = qMax(right.lastIndexOf(u':'), qMax(right.lastIndexOf(u'：'), right.lastIndexOf(u' ')));
    // For "Out: 120.00 In: 50.00" the last separator is the blank before 50.00, so "…50.00" is the
    // least. Figures without a separator, or ending in one, keep their full need.
    const int rightKeep = qMin(rightNeed,
        cut >= 0 && cut + 1 < right.size() ? need(QStringLiteral("…") + right.mid(cut + 1))
                                           : rightNeed);
    // In a width of 300, a title needing 100 and figures needing 250 do not fit whole, but with a
    // least figures width of 60 the sum is 168. The title keeps its 100 and the figures are elided
    // into 192.
    if (titleNeed + gap + rightKeep <= width) {
        // The title whole, the figures elided from the left (their labels) into the rest.
        fit.titleWidth = titleNeed;
        fit.rightWidth = width - gap - titleNeed;
    } else if (titleKeep + gap + rightKeep <= width) {
        // The figures down to their amount, the title elided into the rest.
        fit.rightWidth = rightKeep;
        // In a width of 300, a title needing 260 beside figures cut down to 60 makes 328, too
        // much. If the title's least is 90, the figures take 60 and the title is elided into 232.
        fit.titleWidth = width - gap - rightKeep;
    } else {
        // Too narrow even for the date and the amount: the title keeps what it can, the
        // figures the rest.
        fit.titleWidth = qBound(0, titleKeep, width);
        // With least widths of 90 and 60 in a width of 140, the title keeps 90 and the figures get
        // 140 - 8 - 90 = 42; the bound stops at 0 when even the gap does not fit.
        fit.rightWidth = qMax(0, width - gap - fit.titleWidth);
    }
    // Eliding measures the laid-out text, which can come out a pixel wider than its whole-pixel
    // advance allows: cut once more then, so the text keeps to its width.
    const auto elided = [&metrics](const QString &text, Qt::TextElideMode mode, int room) {
        // If the text comes out 101 wide for a room of 100, it is elided again for 99 and then, if
        // still too wide, for 98. A text within its room is left as it is.
        QString shown = metrics.elidedText(text, mode, room);
        for (int less = 1; less <= 2 && metrics.horizontalAdvance(shown) > room; ++less)
            shown = metrics.elidedText(text, mode, room - less);
        return shown;
    };
    fit.title = elided(title, Qt::ElideRight, fit.titleWidth);
    // Elided from the left because the amounts stand behind their labels, the last amount at the
    // very end.
    fit.right = elided(right, Qt::ElideLeft, fit.rightWidth);
    return fit;
}

// Picks the largest of 14, 13 and 12 pixels at which title and figures both stay whole on one
// line. If they need 320 at 14 and 298 at 13, a width of 300 gives 13. At 12 nothing more is
// checked: the caller elides, or headerTwoLine has already moved the figures to a second line.
QFont BillItemDelegate::headerFont(const QString &title, const QString &right, int width)
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.weight = QFont::DemiBold;
    for (int pixels = 14; pixels > 12; --pixels) {
        style.pixelSize = pixels;
        // A title alone is not shrunk to fit; it stays at 14 and its painter elides it.
        if (right.isEmpty())
            return style.font();
        const HeaderFit fit = fitHeader(QFontMetrics(style.font()), title, right, width);
        if (fit.title == title && fit.right == right)
            return style.font();
    }
    style.pixelSize = 12;
    return style.font();
}

// True when title and figures do not both fit whole on one line even at the smallest size
// headerFont falls back to. The 12 here has to stay equal to that size: a one-line header with
// figures then shows both texts uncut.
bool BillItemDelegate::headerTwoLine(const QString &title, const QString &right, int width)
{
    if (right.isEmpty())
        return false;
    TextStyle style = AppTheme::current().bodyMedium;
    style.weight = QFont::DemiBold;
    style.pixelSize = 12;
    const HeaderFit fit = fitHeader(QFontMetrics(style.font()), title, right, width);
    return fit.title != title || fit.right != right;
}

// The size for figures that have the second line to themselves: the largest of 14, 13 and 12 at
// which they fit the whole width.
QFont BillItemDelegate::headerFiguresFont(const QString &right, int width)
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.weight = QFont::DemiBold;
    for (int pixels = 14; pixels > 12; --pixels) {
        style.pixelSize = pixels;
        // The same 2 pixels of slack that paintHeader leaves when it elides, so figures accepted
        // at 14 or 13 are not cut there.
        if (QFontMetrics(style.font()).horizontalAdvance(right) + 2 <= width)
            return style.font();
    }
    style.pixelSize = 12;
    return style.font();
}

// Gives the title text as it is painted for this content width, elided or not. It has to follow
// the fonts and widths of paintHeader, which itself draws this text in the two-line layout.
QString BillItemDelegate::headerTitleShown(const QString &title, const QString &right, int width)
{
    if (headerTwoLine(title, right, width)) {
        // The title has the first line to itself, so it is measured without the figures and gets
        // the full width at size 14.
        const QFont font = headerFont(title, QString(), width);
        return QFontMetrics(font).elidedText(title, Qt::ElideRight, width);
    }
    return fitHeader(QFontMetrics(headerFont(title, right, width)), title, right, width).title;
}

void BillItemDelegate::paintHeader(
    QPainter *painter, const QRect &rect, const BillListRowData &row, bool hovered) const
{
    const ThemeData &theme = AppTheme::current();
    // The margin at the top stays unpainted and separates this card from the one above; the hover
    // fill keeps to the card as well.
    const QRect card = rect.adjusted(0, kHeaderTopMargin, 0, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedPath(card, buildOptionBgTop());
    painter->fillPath(shape, theme.cardColor);
    if (hovered)
        painter->fillPath(shape, withOpacity(theme.hintColor, 0.08));
    const QRect content = card.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV);
    // The same test and the same width as in twoLineAt, which decided the height of this row.
    if (row.hint.isEmpty() && headerTwoLine(row.title, row.rightText, content.width())) {
        // The date on the first line, the figures whole under it at the right.
        const QFont titleFont = headerFont(row.title, QString(), content.width());
        painter->setFont(titleFont);
        painter->setPen(theme.bodyMedium.color);
        painter->drawText(QRect(content.left(), content.top(), content.width(), 20),
            Qt::AlignVCenter | Qt::AlignLeft,
            headerTitleShown(row.title, row.rightText, content.width()));
        const QFont figuresFont = headerFiguresFont(row.rightText, content.width());
        const QFontMetrics figuresMetrics(figuresFont);
        // Only figures that are too wide even at 12 are elided here, from the left, so their last
        // amount stays readable.
        const int room = content.width() - 2;
        QString figures = row.rightText;
        if (figuresMetrics.horizontalAdvance(figures) > room)
            figures = figuresMetrics.elidedText(figures, Qt::ElideLeft, room);
        painter->setFont(figuresFont);
        // The pen set for the title still applies, so both lines have the same colour.
        painter->drawText(QRect(content.left(), content.top() + 20, content.width(), 18),
            Qt::AlignVCenter | Qt::AlignRight, figures);
        painter->restore();
        return;
    }
    // The font is chosen with the figures only when they are drawn: a header with a hint leaves
    // them out, so they must not shrink its title.
    const QFont font = row.hint.isEmpty() ? headerFont(row.title, row.rightText, content.width())
                                          : headerFont(row.title, QString(), content.width());
    painter->setFont(font);
    painter->setPen(theme.bodyMedium.color);
    const QFontMetrics metrics(font);
    if (row.hint.isEmpty()) {
        const HeaderFit fit = fitHeader(metrics, row.title, row.rightText, content.width());
        painter->drawText(QRect(content.left(), content.top(), fit.titleWidth, content.height()),
            Qt::AlignVCenter | Qt::AlignLeft, fit.title);
        // Ends at the right edge of the content; the 1 makes up for QRect::right() being the last
        // column inside.
        painter->drawText(QRect(content.right() + 1 - fit.rightWidth, content.top(), fit.rightWidth,
                              content.height()),
            Qt::AlignVCenter | Qt::AlignRight, fit.right);
    } else {
        painter->drawText(QRect(content.left(), content.top(), content.width(), 20),
            Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(row.title, Qt::ElideRight, content.width()));
        const TextStyle hint = buildHintTextStyle();
        painter->setFont(hint.font());
        painter->setPen(hint.color);
        painter->drawText(QRect(content.left(), content.top() + 20, content.width(), 18),
            Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(hint.font()).elidedText(row.hint, Qt::ElideRight, content.width()));
    }
    painter->restore();
}

// Works from the outside in: the prefix fixes the left edge x and the padding the right one, the
// amount takes its full width, and title, information and remark share what is left.
// `arrangement()` decides which lines exist under the title, as it does in rowHeight, so a new
// arrangement needs a case in both.
void BillItemDelegate::paintBill(QPainter *painter, const QRect &rect, const BillListRowData &row,
    int iconStyle, bool withDivider, bool withPrefixDot, bool hovered, bool checkBox) const
{
    const ThemeData &theme = AppTheme::current();
    const BillRowContent &c = row.content;
    const bool dark = theme.isDark();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = rowCardShape(rect, row);
    // The fills are plain rectangles, so the clip is what rounds the first and last rows of the
    // card.
    painter->setClipPath(shape);
    painter->fillRect(rect, theme.cardColor);
    if (hovered)
        painter->fillRect(rect, withOpacity(theme.hintColor, 0.08));
    // The first row of a card (rounded at the top) has nothing above it to divide from.
    if (withDivider && !row.roundTop)
        painter->fillRect(
            QRect(rect.left() + kPaddingH, rect.top(), rect.width() - 2 * kPaddingH, 1),
            theme.dividerColor);

    // Prefix.
    int x = rect.left();
    const int centerY = rect.center().y();
    // Selection comes first and replaces both dot and icon. Each branch moves x to where the text
    // starts: 37 behind the dot (16 + 5 + 16), 56 behind the icon box (12 + 32 + 12), and 16
    // without a prefix.
    if (checkBox) {
        NXCheckBox::paintBox(painter, checkBoxRect(rect), row.checked);
        x += 16 + kCheckBoxSize + 12;
    } else if (!withPrefixDot) {
        x += 16;
    } else if (iconStyle == 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(getBillColor(c.dotType, dark));
        painter->drawEllipse(QRectF(x + 16, centerY - 2.5, 5, 5));
        x += 16 + 5 + 16;
    } else if (iconStyle == 1 || iconStyle == 2) {
        const QRectF box(x + 12, centerY - 16, 32, 32);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(theme.hintColor, 0.08));
        // A radius of 16 on a box of 32 gives a circle, a radius of 8 a rounded square.
        painter->drawRoundedRect(box, iconStyle == 1 ? 16 : 8, iconStyle == 1 ? 16 : 8);
        // Without a category the tinted box stays empty, and the titles of all rows still line up.
        // The icon of 24 sits 4 in from each side of the box of 32.
        if (c.bill.category) {
            CategoryIconOptions icon;
            icon.iconSize = 24;
            icon.withBg = false;
            CategoryPainter::paintIcon(painter, box.topLeft() + QPointF(4, 4),
                c.bill.category->name, c.bill.category->icon, icon);
        }
        x += 12 + 32 + 12;
    } else {
        x += 16;
    }
    const int right = rect.right() - kPaddingH + 1;
    const int top = rect.top() + kPaddingV;
    const BillRowArrangement arrangement = c.arrangement();

    // The amount and the information run.
    TextStyle amountStyle = theme.bodyLarge;
    amountStyle.pixelSize = 16;
    amountStyle.weight = FontConfigs::getFontWeightForSpan();
    const QFont amountFont = amountStyle.font();
    const QFontMetrics amountMetrics(amountFont);
    const int amountWidth = amountMetrics.horizontalAdvance(c.moneyText);
    const TextStyle caption = FontConfigs::getTextStyleCaptionForSpan();
    const QFont captionFont = caption.font();
    const QFontMetrics captionMetrics(captionFont);
    int amountTop = top;
    // In this arrangement no information stands under the amount, so the amount is centred on the
    // height of the row instead of sharing the title's line.
    if (arrangement == BillRowArrangement::IconsOnly)
        amountTop = centerY - kTitleLine / 2;
    painter->setFont(amountFont);
    painter->setPen(getBillColor(c.displayType, dark));
    painter->drawText(QRect(right - amountWidth, amountTop, amountWidth, kTitleLine),
        Qt::AlignVCenter | Qt::AlignRight, c.moneyText);

    // Title line.
    TextStyle titleStyle = theme.bodyLarge;
    titleStyle.pixelSize = 15;
    const QFont titleFont = titleStyle.font();
    const QFontMetrics titleMetrics(titleFont);
    const TextStyle small = theme.bodySmall;
    const QString notSynced = c.notSynced ? S::current().bill_item_not_sync() : QString();
    // The "not synced" text is reserved before the title is elided, so a long title cannot push it
    // into the amount. With right 344, x 56, an amount of 80 and a label of 46, the title gets 344
    // - 80 - 12 - 56 - 50 = 146.
    const int titleRoom = qMax(0,
        right - amountWidth - 12 - x
            - (notSynced.isEmpty() ? 0
                                   : QFontMetrics(small.font()).horizontalAdvance(notSynced) + 4));
    const QString title = titleMetrics.elidedText(c.title, Qt::ElideRight, titleRoom);
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    painter->setFont(titleFont);
    painter->setPen(titleStyle.color);
    painter->drawText(
        QRect(x, top, titleWidth, kTitleLine), Qt::AlignVCenter | Qt::AlignLeft, title);
    if (c.struckThrough) {
        painter->setPen(QPen(titleStyle.color, 1.5));
        painter->drawLine(
            QPointF(x, top + kTitleLine / 2.0), QPointF(x + titleWidth, top + kTitleLine / 2.0));
    }
    if (!notSynced.isEmpty()) {
        painter->setFont(small.font());
        painter->setPen(theme.colorScheme.error);
        painter->drawText(QRect(x + titleWidth + 4, top, right - x - titleWidth - 4, kTitleLine),
            Qt::AlignVCenter | Qt::AlignLeft, notSynced);
    }

    // Second line: icons line and, in the first arrangement, the information run.
    int lineTop = top + kTitleLine + kLineGap;
    // Elements are placed from left to right, each one moving `ix` on, so their order here is
    // their order on screen. An element that is absent takes no room.
    if (c.hasIconsLine()) {
        const int lineCenter = lineTop + kSecondLine / 2;
        int ix = x;
        int lineRight = right;
        QString info;
        int infoWidth = 0;
        if (arrangement == BillRowArrangement::IconsAndInfo) {
            info = c.infoText;
            // A little slack: the painter may measure a hair wider than the metrics.
            infoWidth = captionMetrics.horizontalAdvance(info) + 4;
            if (c.infoTakesRest()) {
                // The information run may take up to two thirds of the line. With 288 between x
                // and right, a run of 250 is cut to 192, and lineRight then leaves 88 for the
                // icons, the name and the remark.
                infoWidth = qMin(infoWidth, qMax(0, (right - x) * 2 / 3));
                lineRight = right - infoWidth - 8;
            }
        }
        // The flag label is drawn here or on the tag line below; flagOnTagLine keeps it from
        // showing twice.
        if (!c.flagLabel.isEmpty() && !c.flagOnTagLine)
            ix += paintRowFlagLabel(painter, ix, lineCenter, c.flagLabel) + 4;
        if (!c.dateText.isEmpty()) {
            painter->setFont(small.font());
            painter->setPen(small.color);
            const int w = QFontMetrics(small.font()).horizontalAdvance(c.dateText);
            painter->drawText(QRect(ix, lineTop, w, kSecondLine), Qt::AlignVCenter, c.dateText);
            ix += w;
        }
        if (!c.imageKey.isEmpty()) {
            paintRowThumbnail(painter,
                QRect(ix, lineCenter - kThumbnailSize / 2, kThumbnailSize, kThumbnailSize),
                row.thumbnailUrl);
            ix += kThumbnailSize + 2;
        }
        if (c.otherMember) {
            Icons::paint(painter, QRectF(ix, lineCenter - 8, 16, 16),
                QStringLiteral("supervisor_account"), QColor(0x9E, 0x9E, 0x9E));
            ix += 16 + 2;
            // Who recorded it, at most a third of the line, so the remark keeps its room.
            if (!c.memberName.isEmpty()) {
                const QFontMetrics m(small.font());
                const QString name
                    = m.elidedText(c.memberName, Qt::ElideRight, qMax(0, (lineRight - ix) / 3));
                painter->setFont(small.font());
                painter->setPen(small.color);
                const int w = m.horizontalAdvance(name);
                painter->drawText(QRect(ix, lineTop, w, kSecondLine), Qt::AlignVCenter, name);
                ix += w + 6;
            }
        }
        if (!c.remark.isEmpty()) {
            const QFontMetrics m(small.font());
            int room = lineRight - ix;
            // Here the information follows the remark directly, so its width and a gap of 8 are
            // held back first. When the run has its own place at the right, lineRight has already
            // been moved in for it.
            if (!info.isEmpty() && !c.infoTakesRest())
                room -= infoWidth + 8;
            const QString remark = m.elidedText(c.remark, Qt::ElideRight, qMax(0, room));
            painter->setFont(small.font());
            painter->setPen(small.color);
            painter->drawText(
                QRect(ix, lineTop, qMax(0, room), kSecondLine), Qt::AlignVCenter, remark);
            // Moves on by the remark as shown, so the information stands right behind a short
            // remark and not behind the room held for a long one.
            ix += m.horizontalAdvance(remark);
        }
        if (!info.isEmpty()) {
            painter->setFont(captionFont);
            painter->setPen(caption.color);
            // Either the reserved box at the right edge, or whatever is left from 8 behind the
            // last element. The second can be narrower than the text, which is why the text is
            // elided to the box itself.
            const QRect box = c.infoTakesRest()
                ? QRect(right - infoWidth, lineTop, infoWidth, kSecondLine)
                : QRect(ix + 8, lineTop, qMax(0, right - ix - 8), kSecondLine);
            painter->drawText(box,
                Qt::AlignVCenter | (c.infoTakesRest() ? Qt::AlignRight : Qt::AlignLeft),
                captionMetrics.elidedText(info, Qt::ElideRight, box.width()));
        }
        lineTop += kSecondLine;
    } else if (arrangement == BillRowArrangement::InfoOnly) {
        painter->setFont(captionFont);
        painter->setPen(caption.color);
        // Leaves 40 pixels free at the left of the line and aligns the run under the amount.
        const int room = qMax(0, right - x - 40);
        painter->drawText(QRect(right - room, lineTop, room, kSecondLine),
            Qt::AlignVCenter | Qt::AlignRight,
            captionMetrics.elidedText(c.infoText, Qt::ElideRight, room));
    }
    // Without an icons line the tags follow the title directly, with no line gap, as rowHeight
    // counts them. Beside an information run they share its band.
    if (!c.hasIconsLine())
        lineTop = top + kTitleLine;

    // Tag line.
    if (c.hasTagLine()) {
        // The first 2 pixels of kTagLine are the gap above; chip, label and tags share the
        // kTagLine - 2 that remain.
        const int tagTop = lineTop + 2;
        const int tagCenter = tagTop + (kTagLine - 2) / 2;
        int tx = x;
        // The limit of 120 keeps a long book name from pushing out the label and the tags. A chip
        // of 60 moves the next element on by 62.
        if (!c.bookName.isEmpty())
            tx += paintRowBookChip(painter, tx, tagCenter, 120, c.bookName) + 2;
        if (!c.flagLabel.isEmpty() && c.flagOnTagLine)
            tx += paintRowFlagLabel(painter, tx, tagCenter, c.flagLabel) + 2;
        // The tags come last and get what chip and label have left of the line, which is 0 when
        // those two reach the right edge.
        if (!c.tags.isEmpty())
            TagWidget::paintTinyRow(
                painter, QRect(tx, tagTop, qMax(0, right - tx), kTagLine - 2), c.tags);
    }
    // Undoes the card clip set above, which would otherwise cut off whatever the caller paints
    // next.
    painter->restore();
}
