#pragma once

#include "gui/bill/list/bill_item_delegate.h"

#include <QStyledItemDelegate>

class BaoxiaoListModel;
struct BaoxiaoListRow;

// Paints the rows of a `BaoxiaoListModel`: month groups (check box, month title in bold with
// the count under it, the amount in the reimbursable colour with its label, the fold arrow; an
// expanded month rounded at the top over a thin line, a folded one rounded all round, 12 of
// space above) and the bills on the shared bill row with a leading check box.
class BaoxiaoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kMonthHeight = 64;
    static constexpr int kMonthTopMargin = 12;
    static constexpr int kSideMargin = 12;

    explicit BaoxiaoListDelegate(const BaoxiaoListModel &model, QObject *parent = nullptr);

    // The month row's check box (with its padding, the tap area) within `rowRect`.
    static QRect monthCheckRect(const QRect &rowRect);
    // The card of a row, inside the side margins (and below the month's top margin).
    static QRect cardRect(const QRect &rowRect, bool month);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintMonth(QPainter *painter, const QRect &rect, const BaoxiaoListRow &row) const;

    const BaoxiaoListModel &model_;
    BillItemDelegate bills_;
};
