#pragma once

#include "gui/kit/own_double_click.h"

#include <QAbstractItemView>
#include <QListView>

// The set-up every list of painted rows shares (bills, reimbursements, an account's bills, the
// user log, list sheets): no frame and no background of its own, so the page's shows through;
// scrolled by pixels and only up and down; rows of their own heights; the pointer tracked, so a
// delegate can draw the row under it; no selection, as a tap opens or picks a row; and the
// second half of a double click whose first click went elsewhere (a sheet it closed) taken for
// no tap. A list that needs more (a background rule, a focus policy, batched layout) sets it after.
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
}
