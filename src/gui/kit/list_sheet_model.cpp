/*
 * Supplies list rows from descriptions fetched on demand, and measures and paints them. The model
 * keeps only a count and a callback, which it asks again for each title, size or paint. The
 * delegate's wrapping, row height and drawing all start from textArea(), so they agree on the room
 * for the texts; the widths it takes off for the trailing parts have to match the steps in
 * paintRow().
 */
#include "gui/kit/list_sheet_model.h"

#include "gui/kit/decoration.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/theme/icons.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>

ListSheetModel::ListSheetModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ListSheetModel::setRows(int count, std::function<ListSheetRow(int)> rowAt)
{
    // The reset encloses both members, so a view does not read the new count with the old
    // callback. A negative count is taken as 0 and leaves just the spacer.
    beginResetModel();
    count_ = std::max(0, count);
    rowAt_ = std::move(rowAt);
    endResetModel();
}

ListSheetRow ListSheetModel::rowAt(int row) const
{
    // The spacer's index equals count_ and is turned away here too, so the callback gets only
    // indexes from 0 to count_ - 1.
    if (row < 0 || row >= count_ || !rowAt_)
        return {};
    return rowAt_(row);
}

int ListSheetModel::rowCount(const QModelIndex &parent) const
{
    // Five items give six rows, the spacer having index 5. A valid parent gets 0 because list
    // items have no children.
    return parent.isValid() ? 0 : count_ + 1;
}

QVariant ListSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || isSpacer(index.row()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rowAt(index.row()).title;
    return {};
}

Qt::ItemFlags ListSheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || isSpacer(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

ListSheetDelegate::ListSheetDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , view_(view)
{
    // The view is the context object, so the connection ends with it. The signal's address is not
    // looked at: an arriving picture repaints the whole viewport.
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, view,
        [view] { view->viewport()->update(); });
}

QSize ListSheetDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ListSheetModel *>(index.model());
    if (!model)
        return QStyledItemDelegate::sizeHint(option, index);
    if (model->isSpacer(index.row()))
        return { 1, ListSheetModel::kSpacerHeight };
    // The row's width is the view's: a subtitle that wraps makes its row taller.
    const int width = view_ && view_->viewport()->width() > 0 ? view_->viewport()->width()
                                                              : option.rect.width();
    return { 1, rowHeight(model->rowAt(index.row()), width) };
}

namespace {

constexpr int kMaxSubtitleLines = 3;
constexpr int kRowPadding = 12; // above and below a row's texts, at the least

// Where the title and subtitle of `row` go in `rect`: right of the leading picture, left of the
// trailing text, check mark and arrow.
QRect textArea(const ListSheetRow &row, const QRect &rect)
{
    // A row 360 wide with a 32 picture and an arrow: the margins leave 328, the picture and its
    // gap take 48, the arrow 24, so the texts get 256.
    QRect area = rect.adjusted(16, 0, -16, 0);
    if (!row.leadingUrl.isEmpty() || !row.leadingGlyph.isEmpty())
        area.setLeft(area.left() + row.leadingSize + 16);
    if (row.trailingArrow)
        area.setRight(area.right() - 24);
    if (row.checked)
        area.setRight(area.right() - 30);
    if (!row.trailingText.isEmpty()) {
        const QFontMetrics fm(AppTheme::current().bodyMedium.font());
        // A long trailing text gets at most half of the room still left, so the title is not
        // pushed out; 12 is the gap between them.
        const int w = std::min(fm.horizontalAdvance(row.trailingText), area.width() / 2);
        area.setRight(area.right() - w - 12);
    }
    return area;
}

QFont titleFont(const ListSheetRow &row)
{
    return row.titleStyle.value_or(AppTheme::current().bodyMedium).font();
}

} // namespace

QStringList ListSheetDelegate::subtitleLines(const ListSheetRow &row, int width)
{
    if (row.subtitle.isEmpty())
        return {};
    const int room = std::max(1, textArea(row, QRect(0, 0, width, 1)).width());
    const QFont font = buildHintTextStyle().font();
    QTextLayout layout(row.subtitle, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        // Two lines are stored when the third comes. Its text runs from its start to the end of
        // the whole subtitle, not to its own end, so elidedText() can tell whether anything is
        // left over.
        if (lines.size() == kMaxSubtitleLines - 1) {
            // The last line takes the rest, cut to the room if it is longer.
            lines << QFontMetrics(font).elidedText(
                row.subtitle.mid(line.textStart()).trimmed(), Qt::ElideRight, room);
            break;
        }
        lines << row.subtitle.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ListSheetDelegate::rowHeight(const ListSheetRow &row, int width)
{
    // These cases settle the height without laying out any text.
    if (row.height > 0 || row.paint || row.subtitle.isEmpty())
        return row.rowHeight();
    const qsizetype lines = subtitleLines(row, width).size();
    const int texts = QFontMetrics(titleFont(row)).height() + 2
        + int(lines) * QFontMetrics(buildHintTextStyle().font()).height();
    return std::max(row.rowHeight(), texts + 2 * kRowPadding);
}

void ListSheetDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ListSheetModel *>(index.model());
    if (!model || model->isSpacer(index.row()))
        return;
    ListRowPaintState state;
    // The focused row counts as hovered only after the view's property is set, so a list that
    // merely has the focus highlights nothing.
    state.hovered = (option.state & QStyle::State_MouseOver)
        || ((option.state & QStyle::State_HasFocus) && view_
            && view_->property(kKeyMovedProperty).toBool());
    state.pressed
        = (option.state & QStyle::State_Sunken) || (option.state & QStyle::State_Selected);
    state.devicePixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    paintRow(painter, option.rect, model->rowAt(index.row()), state);
}

void ListSheetDelegate::paintRow(
    QPainter *p, const QRect &rect, const ListSheetRow &row, const ListRowPaintState &state)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    if (state.hovered || state.pressed)
        p->fillRect(rect, withOpacity(theme.hintColor, state.pressed ? 0.12 : 0.06));
    // The highlight is already drawn beneath a row that paints itself. This early way out needs
    // its own restore() to balance the save() above.
    if (row.paint) {
        row.paint(p, rect, state);
        p->restore();
        return;
    }
    if (row.dividerTop) {
        // A pen of width 0 is cosmetic, one device pixel wide at any scale.
        p->setPen(QPen(theme.dividerColor, 0));
        p->drawLine(
            QPointF(rect.left(), rect.top() + 0.5), QPointF(rect.right(), rect.top() + 0.5));
    }
    const QRect area = textArea(row, rect);
    const QRect inner = rect.adjusted(16, 0, -16, 0);
    // Leading.
    const int lead = row.leadingSize;
    if (!row.leadingUrl.isEmpty() || !row.leadingGlyph.isEmpty()) {
        // QRect::center() rounds up the screen, hence the + 1: in a row 56 high it is 27, so a 32
        // box starts at 27 - 16 + 1 = 12 and leaves 12 below.
        const QRectF box(inner.left(), inner.center().y() - lead / 2.0 + 1, lead, lead);
        if (!row.leadingUrl.isEmpty()) {
            // Asked for in device pixels: a 32 box at ratio 2 needs 64 x 64.
            const QSize px = (QSizeF(lead, lead) * std::max(1.0, state.devicePixelRatio)).toSize();
            NetworkImageWrapper::paintCover(
                p, box, NetworkImageCache::instance().image(row.leadingUrl, px));
        } else {
            Icons::paint(p, box, row.leadingGlyph,
                row.leadingColor.isValid() ? row.leadingColor : theme.bodyMedium.color);
        }
    }
    // Trailing, from the right edge inwards.
    int right = inner.right();
    if (row.trailingArrow) {
        const QRectF arrow(right - 20, inner.center().y() - 9, 20, 20);
        Icons::paint(p, arrow, Icons::kChevronRight, theme.hintColor);
        right -= 24;
    }
    if (row.checked) {
        const QRectF check(right - 22, inner.center().y() - 10, 22, 22);
        Icons::paint(p, check, Icons::kCheckCircle, theme.colorScheme.secondary);
        right -= 30;
    }
    if (!row.trailingText.isEmpty()) {
        const QFont f = theme.bodyMedium.font();
        const QFontMetrics fm(f);
        // Recovers the text's width from textArea(), whose right edge lies w + 12 before `right`.
        // This holds only while the steps of 24 and 30 above equal those taken there.
        const int w = right - 12 - area.right();
        p->setFont(f);
        p->setPen(theme.hintColor);
        p->drawText(QRect(right - w, inner.top(), w, inner.height()),
            Qt::AlignVCenter | Qt::AlignRight, fm.elidedText(row.trailingText, Qt::ElideRight, w));
    }
    // Title and subtitle (its lines wrapped to the room), centred together.
    const TextStyle titleStyle = row.titleStyle.value_or(theme.bodyMedium);
    const QFontMetrics tm(titleFont(row));
    p->setFont(titleFont(row));
    p->setPen(titleStyle.color);
    if (row.subtitle.isEmpty()) {
        p->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
            tm.elidedText(row.title, Qt::ElideRight, area.width()));
    } else {
        const TextStyle sub = buildHintTextStyle();
        const QFont subFont = sub.font();
        const QFontMetrics sm(subFont);
        // The whole row's width is passed, as subtitleLines() takes off the margins and the
        // leading and trailing parts itself; area.width() would lose them twice.
        const QStringList lines = subtitleLines(row, rect.width());
        const int total = tm.height() + 2 + int(lines.size()) * sm.height();
        int top = area.center().y() - total / 2 + 1;
        p->drawText(QRect(area.left(), top, area.width(), tm.height()), Qt::AlignLeft,
            tm.elidedText(row.title, Qt::ElideRight, area.width()));
        top += tm.height() + 2;
        p->setFont(subFont);
        p->setPen(sub.color);
        for (const QString &line : lines) {
            p->drawText(QRect(area.left(), top, area.width(), sm.height()), Qt::AlignLeft, line);
            top += sm.height();
        }
    }
    p->restore();
}
