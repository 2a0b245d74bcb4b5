/*
 * Keeps a segmented switch and its sliding pages on one index. Taps, swipes and calls from outside
 * meet in `changePage`, which stores the new index before it moves either side, so a signal that
 * comes back with the same index ends at its first check.
 */
#include "gui/kit/segmented_page_view.h"

#include "gui/kit/sliding_segmented_control.h"

#include <QVBoxLayout>

SegmentedPageView::SegmentedPageView(
    const QStringList &labels, NXPageView::PageBuilder builder, int initialIndex, QWidget *parent)
    : QWidget(parent)
    , control_(new NXSlidingSegmentedControl(labels, initialIndex))
    , pages_(new NXPageView(int(labels.size()), std::move(builder), initialIndex, this))
    , current_(pages_->currentPage())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    // A tap has to move the pages; a page change comes from the pages themselves, so that path
    // must not animate them again.
    connect(control_, &NXSlidingSegmentedControl::segmentTapped, this,
        [this](int index) { changePage(index, true); });
    connect(
        pages_, &NXPageView::pageChanged, this, [this](int index) { changePage(index, false); });
}

SegmentedPageView::~SegmentedPageView()
{
    // A switch that was never placed has no owner but this view.
    if (control_ && !control_->parent())
        delete control_;
}

void SegmentedPageView::setCurrentIndex(int index)
{
    changePage(index, true);
}

void SegmentedPageView::changePage(int index, bool movePages)
{
    if (index == current_ || index < 0 || index >= pages_->count())
        return;
    current_ = index;
    // The switch may have been deleted along with the widget that took it over; the `QPointer` is
    // then null and the pages work on without it.
    if (control_)
        control_->setCurrentIndex(index);
    if (movePages)
        pages_->animateToPage(index);
    Q_EMIT currentIndexChanged(index);
}

void SegmentedPageView::setLabels(const QStringList &labels)
{
    if (control_)
        control_->setLabels(labels);
}
