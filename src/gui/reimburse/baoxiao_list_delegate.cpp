/*
 * Measures and paints the rows of the reimbursement list straight from the model's row structs,
 * found by row number, without going through data(). Month cards are drawn here, while bills are
 * handed to the shared bill delegate for both height and painting. The static rectangles give the
 * card and the check box area from a row's rectangle, so that hit testing can use the same
 * geometry as the painting.
 */
#include "gui/reimburse/baoxiao_list_delegate.h"

#include "base/records/bill.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_check_box.h"
#include "gui/reimburse/baoxiao_list_model.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QFontMetrics>
#include <QPainter>

BaoxiaoListDelegate::BaoxiaoListDelegate(const BaoxiaoListModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{ }

QRect BaoxiaoListDelegate::cardRect(const QRect &rowRect, bool month)
{
    // Bills get no top margin, so the cards of consecutive bills touch and read as one block under
    // their month.
    return rowRect.adjusted(kSideMargin, month ? kMonthTopMargin : 0, -kSideMargin, 0);
}

QRect BaoxiaoListDelegate::monthCheckRect(const QRect &rowRect)
{
    const QRect card = cardRect(rowRect, true);
    // Left padding, box and gap, the same numbers paintMonth() steps through; change them
    // together. In a row 400 wide at x 0 the card starts at 12 and this area covers 12 to 57, so
    // the texts begin right after it at 58.
    return QRect(card.left(), card.top(), 16 + 18 + 12, card.height());
}

QSize BaoxiaoListDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const BaoxiaoListRow *row = model_.rowAt(index.row());
    const int width = option.rect.width();
    if (!row)
        return { width, 0 };
    switch (row->kind) {
    case BaoxiaoListRow::Kind::Month:
        // The margin is part of the row, 12 + 64 = 76, and cardRect() takes it off again when
        // painting.
        return { width, kMonthTopMargin + kMonthHeight };
    case BaoxiaoListRow::Kind::Bill:
        return { width, bills_.rowHeight(row->bill) };
    case BaoxiaoListRow::Kind::Space:
        break;
    }
    return { width, BaoxiaoListModel::kSpaceHeight };
}

void BaoxiaoListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const BaoxiaoListRow *row = model_.rowAt(index.row());
    if (!row)
        return;
    // Only bills react to hovering, and a space row paints nothing.
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (row->kind == BaoxiaoListRow::Kind::Month) {
        paintMonth(painter, option.rect, *row);
    } else if (row->kind == BaoxiaoListRow::Kind::Bill) {
        bills_.paintRow(painter, cardRect(option.rect, false), row->bill,
            model_.billRows().options().iconStyle, true, true, hovered, true);
    }
}

void BaoxiaoListDelegate::paintMonth(
    QPainter *painter, const QRect &rect, const BaoxiaoListRow &row) const
{
    const ThemeData &theme = AppTheme::current();
    const QRect card = cardRect(rect, true);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An expanded month keeps square lower corners so that its first bill joins on without a gap.
    const CornerRadii radii = row.collapsed
        ? buildRoundCorner({ .size = Dimens::kRadius })
        : buildRoundCorner({ .onlyTop = true, .size = Dimens::kRadius });
    painter->fillPath(roundedPath(card, radii), theme.cardColor);
    if (!row.collapsed)
        painter->fillRect(QRectF(card.left() + 16, card.bottom() + 0.5, card.width() - 32, 0.5),
            theme.dividerColor);

    // Check box, then the texts.
    int x = card.left() + 16;
    NXCheckBox::paintBox(painter, QRectF(x, card.center().y() - 9 + 0.5, 18, 18), row.ticked);
    x += 18 + 12;

    // Far right: the fold arrow.
    const QRectF arrow(card.right() - 16 - 18, card.center().y() - 9 + 0.5, 18, 18);
    Icons::paint(painter, arrow, row.collapsed ? Icons::kChevronRight : Icons::kChevronDown,
        theme.hintColor);

    // Right: the amount over its label.
    TextStyle amountStyle = theme.bodyLarge;
    amountStyle.weight = QFont::Bold;
    const QFont amountFont = amountStyle.font();
    TextStyle smallStyle = theme.bodySmall;
    const QFont smallFont = smallStyle.font();
    // The right side is laid out first, from the arrow inwards, and both of its texts share the
    // wider one's width. They are not shortened; the month texts get what is left.
    const int rightEdge = int(arrow.left()) - 8;
    const int amountWidth = qMax(QFontMetrics(amountFont).horizontalAdvance(row.amount),
        QFontMetrics(smallFont).horizontalAdvance(row.amountLabel));
    const QRect amountBox(rightEdge - amountWidth, card.top() + 12, amountWidth, 22);
    painter->setFont(amountFont);
    painter->setPen(getBillColor(Bill::kTypeBaoxiao, theme.isDark()));
    painter->drawText(amountBox, Qt::AlignRight | Qt::AlignVCenter, row.amount);
    painter->setFont(smallFont);
    painter->setPen(theme.hintColor);
    painter->drawText(QRect(amountBox.left(), amountBox.bottom() + 2, amountWidth, 18),
        Qt::AlignRight | Qt::AlignVCenter, row.amountLabel);

    // Middle: the month in bold over the count.
    const int textWidth = qMax(0, amountBox.left() - 8 - x);
    TextStyle titleStyle = theme.bodyLarge;
    titleStyle.weight = QFont::Bold;
    painter->setFont(titleStyle.font());
    painter->setPen(theme.textMain);
    painter->drawText(QRect(x, card.top() + 12, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleStyle.font()).elidedText(row.title, Qt::ElideRight, textWidth));
    painter->setFont(smallFont);
    painter->setPen(theme.textSubtitle);
    painter->drawText(QRect(x, card.top() + 12 + 22 + 2, textWidth, 18),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(smallFont).elidedText(row.subtitle, Qt::ElideRight, textWidth));
    painter->restore();
}
