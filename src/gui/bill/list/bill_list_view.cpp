#include "gui/bill/list/bill_list_view.h"

#include "base/links/page_registry.h"
#include "base/reimburse/baoxiao_pack_args.h"
#include "gui/bill/list/bill_item_delegate.h"
#include "gui/bill/list/bill_preview_sheet.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/row_list_view.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

BillListView::BillListView(UserSession &session, BillListViewOptions options, QWidget *parent)
    : QListView(parent)
    , session_(session)
    , model_(new BillListModel(session, std::move(options), this))
    , delegate_(new BillItemDelegate(this))
{
    setUpRowList(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Reached by Tab while it has rows, not taken by a click: the current row's outline shows for
    // the keyboard only, and an empty list is no stop where nothing shows.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QListView::clicked, this,
        [this](const QModelIndex &index) { activateRow(index, false); });
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, viewport(),
        qOverload<>(&QWidget::update));
    // Rows patched one by one change the height as a reset does.
    connect(model_, &QAbstractItemModel::modelReset, this, &BillListView::updateShrinkWrap);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &BillListView::updateShrinkWrap);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &BillListView::updateShrinkWrap);
    connect(model_, &QAbstractItemModel::dataChanged, this, &BillListView::updateShrinkWrap);
    const auto updateTabStop
        = [this] { setFocusPolicy(model_->rowCount() > 0 ? Qt::TabFocus : Qt::NoFocus); };
    connect(model_, &QAbstractItemModel::modelReset, this, updateTabStop);
    connect(model_, &QAbstractItemModel::rowsInserted, this, updateTabStop);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, updateTabStop);
}

void BillListView::openBill(QWidget *context, const Bill &bill, bool editable, UserSession &session)
{
    if (bill.type == Bill::kTypeBaoxiaoPack && bill.packBills && bill.packBills->size() >= 2) {
        openPage(BaoxiaoPackArgs { bill });
        return;
    }
    BillPreviewSheet::open(context, bill, true, editable, session);
}

void BillListView::activateRow(const QModelIndex &index, bool byKey)
{
    const BillListRowData *row = model_->rowAt(index.row());
    if (!row)
        return;
    if (row->kind == BillListRowData::Kind::Group) {
        if (onGroup_)
            onGroup_(row->groupIndex);
        return;
    }
    if (row->kind != BillListRowData::Kind::Bill)
        return; // import preview and installment rows do not react to taps
    if (model_->selectionMode()
        && (byKey
            || BillItemDelegate::checkBoxRect(visualRect(index))
                   .adjusted(-16, -12, 12, 12)
                   .contains(pressedAt_))) {
        model_->toggleCheck(index.row());
        return;
    }
    if (!model_->options().canClick)
        return;
    if (onBill_)
        onBill_(row->content.bill);
    else
        openBill(this, row->content.bill, model_->options().editable, session_);
}

void BillListView::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
    keyMark_ = false;
    QListView::mousePressEvent(event);
}

void BillListView::focusInEvent(QFocusEvent *event)
{
    keyMark_ = keyMark_ || event->reason() == Qt::TabFocusReason
        || event->reason() == Qt::BacktabFocusReason;
    if (event->reason() == Qt::MouseFocusReason)
        keyMark_ = false;
    QListView::focusInEvent(event);
}

void BillListView::keyPressEvent(QKeyEvent *event)
{
    if (!keyMark_ && currentIndex().isValid()) {
        keyMark_ = true; // the first key shows the current row before it moves anything
        viewport()->update();
        if (isPressKey(event)) {
            event->accept();
            return;
        }
    }
    if (!isPressKey(event) || !currentIndex().isValid()) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    activateRow(currentIndex(), true); // may open a sheet or page: nothing is touched after
}

void BillListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    if (!shrinkWrap_ || !current.isValid() || !hasFocus())
        return;
    // A list grown to its rows scrolls in the area around it: that area shows the current row.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect row = visualRect(current);
        const QPoint center = viewport()->mapTo(area->widget(), row.center());
        area->ensureVisible(center.x(), center.y(), 0, row.height() / 2 + 8);
        return;
    }
}

void BillListView::setShrinkWrap(bool on)
{
    shrinkWrap_ = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateShrinkWrap();
}

void BillListView::updateShrinkWrap()
{
    if (!shrinkWrap_)
        return;
    updateGeometry();
    setFixedHeight(sizeHint().height());
}

QSize BillListView::sizeHint() const
{
    if (!shrinkWrap_)
        return QListView::sizeHint();
    int height = 0;
    for (int i = 0; i < model_->rowCount(); ++i)
        height += delegate_->rowHeight(*model_->rowAt(i), viewport()->width());
    return { QListView::sizeHint().width(), height };
}

void BillListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A group header takes a second line in a narrow list: the rows are measured again (by
    // setUpRowList's relayout), and the list's own height follows them.
    if (event->size().width() != event->oldSize().width())
        updateShrinkWrap();
}

QSize BillListView::minimumSizeHint() const
{
    return shrinkWrap_ ? QSize(200, sizeHint().height()) : QListView::minimumSizeHint();
}
