#include "gui/kit/list_sheet_model.h"

#include "gui/kit/decoration.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/theme/icons.h"

#include <QAbstractItemView>
#include <QPainter>

ListSheetModel::ListSheetModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ListSheetModel::setRows(int count, std::function<ListSheetRow(int)> rowAt)
{
    beginResetModel();
    count_ = std::max(0, count);
    rowAt_ = std::move(rowAt);
    endResetModel();
}

ListSheetRow ListSheetModel::rowAt(int row) const
{
    if (row < 0 || row >= count_ || !rowAt_)
        return {};
    return rowAt_(row);
}

int ListSheetModel::rowCount(const QModelIndex &parent) const
{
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
    return { 1, model->rowAt(index.row()).rowHeight() };
}

void ListSheetDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ListSheetModel *>(index.model());
    if (!model || model->isSpacer(index.row()))
        return;
    ListRowPaintState state;
    state.hovered = option.state & QStyle::State_MouseOver;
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
    if (row.paint) {
        row.paint(p, rect, state);
        p->restore();
        return;
    }
    if (row.dividerTop) {
        p->setPen(QPen(theme.dividerColor, 0));
        p->drawLine(
            QPointF(rect.left(), rect.top() + 0.5), QPointF(rect.right(), rect.top() + 0.5));
    }
    QRect area = rect.adjusted(16, 0, -16, 0);
    // Leading.
    const int lead = row.leadingSize;
    if (!row.leadingUrl.isEmpty() || !row.leadingGlyph.isEmpty()) {
        const QRectF box(area.left(), area.center().y() - lead / 2.0 + 1, lead, lead);
        if (!row.leadingUrl.isEmpty()) {
            const QSize px = (QSizeF(lead, lead) * std::max(1.0, state.devicePixelRatio)).toSize();
            NetworkImageWrapper::paintCover(
                p, box, NetworkImageCache::instance().image(row.leadingUrl, px));
        } else {
            Icons::paint(p, box, row.leadingGlyph,
                row.leadingColor.isValid() ? row.leadingColor : theme.bodyMedium.color);
        }
        area.setLeft(area.left() + lead + 16);
    } else {
        area.setLeft(area.left() + 0);
    }
    // Trailing.
    if (row.trailingArrow) {
        const QRectF arrow(area.right() - 20, area.center().y() - 9, 20, 20);
        Icons::paint(p, arrow, Icons::kChevronRight, theme.hintColor);
        area.setRight(area.right() - 24);
    }
    if (row.checked) {
        const QRectF check(area.right() - 22, area.center().y() - 10, 22, 22);
        Icons::paint(p, check, Icons::kCheckCircle, theme.colorScheme.secondary);
        area.setRight(area.right() - 30);
    }
    if (!row.trailingText.isEmpty()) {
        const QFont f = theme.bodyMedium.font();
        const QFontMetrics fm(f);
        const int w = std::min(fm.horizontalAdvance(row.trailingText), area.width() / 2);
        p->setFont(f);
        p->setPen(theme.hintColor);
        p->drawText(QRect(area.right() - w, area.top(), w, area.height()),
            Qt::AlignVCenter | Qt::AlignRight, fm.elidedText(row.trailingText, Qt::ElideRight, w));
        area.setRight(area.right() - w - 12);
    }
    // Title and subtitle.
    const TextStyle titleStyle = row.titleStyle.value_or(theme.bodyMedium);
    const QFont titleFont = titleStyle.font();
    const QFontMetrics tm(titleFont);
    p->setFont(titleFont);
    p->setPen(titleStyle.color);
    if (row.subtitle.isEmpty()) {
        p->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
            tm.elidedText(row.title, Qt::ElideRight, area.width()));
    } else {
        const TextStyle sub = buildHintTextStyle();
        const QFont subFont = sub.font();
        const QFontMetrics sm(subFont);
        const int total = tm.height() + 2 + sm.height();
        const int top = area.center().y() - total / 2 + 1;
        p->drawText(QRect(area.left(), top, area.width(), tm.height()), Qt::AlignLeft,
            tm.elidedText(row.title, Qt::ElideRight, area.width()));
        p->setFont(subFont);
        p->setPen(sub.color);
        p->drawText(QRect(area.left(), top + tm.height() + 2, area.width(), sm.height()),
            Qt::AlignLeft, sm.elidedText(row.subtitle, Qt::ElideRight, area.width()));
    }
    p->restore();
}
