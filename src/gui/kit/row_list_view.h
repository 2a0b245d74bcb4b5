#pragma once

#include "gui/kit/own_double_click.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QListView>
#include <QMetaObject>
#include <QResizeEvent>

namespace row_list {

// Lays a list's rows out again after its rows' width changed (the window narrowed or widened, a
// scroll bar came or went). A list view lays its rows out once, and a list made narrower kept the
// rows of its old width: their right ends (amounts, the last column of a header) lay past its
// edge. One layout a turn of the event loop, however many resizes the turn brought.
class RelayoutOnWidth : public QObject
{
public:
    explicit RelayoutOnWidth(QListView *list)
        : QObject(list)
        , list_(list)
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == list_->viewport() && !pending_) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            if (resize->size().width() != resize->oldSize().width()) {
                pending_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        pending_ = false;
                        list_->doItemsLayout();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QListView *list_;
    bool pending_ = false;
};

} // namespace row_list

// The set-up every list of painted rows shares (bills, reimbursements, an account's bills, the
// user log, list sheets): no frame and no background of its own, so the page's shows through;
// scrolled by pixels and only up and down; rows of their own heights, laid out again when their
// width changes; the pointer tracked, so a delegate can draw the row under it; no selection, as a
// tap opens or picks a row; and the second half of a double click whose first click went
// elsewhere (a sheet it closed) taken for no tap. A list that needs more (a background rule, a
// focus policy, batched layout) sets it after.
inline void setUpRowList(QListView *list)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(false);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->viewport()->setAutoFillBackground(false);
    guardOwnDoubleClicks(list->viewport());
    new row_list::RelayoutOnWidth(list);
}
