#pragma once

#include "gui/kit/page_view.h"
#include "gui/kit/sliding_segmented_control.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// A segmented switch over pages that slide (the expense and income tabs of the category page,
// the tags page): one segment per page. A tap on a segment slides the pages to it (400 ms); a
// swipe of the pages selects its segment. Either way `currentIndexChanged` reports the new index
// once. The pages are built when they first come into view and stay alive.
//
// The view is the pages; the switch is a widget of its own that the page places where it
// belongs (usually as the title of its app bar, which then takes it over; a switch never placed
// goes with the view):
//
//     tabs_ = new SegmentedPageView({ s.spend(), s.income() }, [this](int i) { return tab(i); },
//     1); bar_ = NXAppBar::build(title, { .titleWidget = tabs_->control() });
class SegmentedPageView : public QWidget
{
    Q_OBJECT
public:
    SegmentedPageView(const QStringList &labels, NXPageView::PageBuilder builder,
        int initialIndex = 0, QWidget *parent = nullptr);
    ~SegmentedPageView() override;

    NXSlidingSegmentedControl *control() const { return control_; }
    NXPageView *pages() const { return pages_; }
    int currentIndex() const { return current_; }
    // Selects `index` as a tap on its segment does (the pages slide there).
    void setCurrentIndex(int index);
    // The segments' texts (a language change).
    void setLabels(const QStringList &labels);

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    void changePage(int index, bool movePages);

    QPointer<NXSlidingSegmentedControl> control_;
    NXPageView *pages_;
    int current_;
};
