#include "gui/reimburse/baoxiao_list_view.h"

#include "gui/bill/list/bill_item_delegate.h"
#include "gui/kit/row_list_view.h"
#include "gui/reimburse/baoxiao_list_delegate.h"
#include "gui/reimburse/baoxiao_list_model.h"

#include <QMouseEvent>

BaoxiaoListView::BaoxiaoListView(BaoxiaoListModel *model, Handlers handlers, QWidget *parent)
    : QListView(parent)
    , model_(model)
    , delegate_(new BaoxiaoListDelegate(*model, this))
    , handlers_(std::move(handlers))
{
    setUpRowList(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this,
        [this](const QModelIndex &index) { tapRow(index.row(), pressedAt_); });
}

void BaoxiaoListView::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
    QListView::mousePressEvent(event);
}

void BaoxiaoListView::tapRow(int rowIndex, const QPoint &point)
{
    const BaoxiaoListRow *row = model_->rowAt(rowIndex);
    if (!row)
        return;
    const QRect rect = visualRect(model_->index(rowIndex));
    const auto call = [row](const std::function<void(const BaoxiaoListRow &)> &handler) {
        if (handler)
            handler(*row);
    };
    switch (row->kind) {
    case BaoxiaoListRow::Kind::Month:
        call(BaoxiaoListDelegate::monthCheckRect(rect).contains(point) ? handlers_.onMonthTick
                                                                       : handlers_.onMonthTap);
        return;
    case BaoxiaoListRow::Kind::Bill: {
        const QRect check
            = BillItemDelegate::checkBoxRect(BaoxiaoListDelegate::cardRect(rect, false));
        call(check.adjusted(-16, -12, 12, 12).contains(point) ? handlers_.onBillCheck
                                                              : handlers_.onBillTap);
        return;
    }
    case BaoxiaoListRow::Kind::Space:
        return;
    }
}
