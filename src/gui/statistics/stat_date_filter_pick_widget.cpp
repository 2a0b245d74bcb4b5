/*
 * Keeps a period bar and the page's shared holders in step. A choice on the bar goes to the period
 * state as year and month; when the held date changes, the watcher hands it back to the bar. The
 * holders are kept by reference, so they must outlive this widget.
 */
#include "gui/statistics/stat_date_filter_pick_widget.h"

#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_period_bar.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

StatDateFilterPickWidget::StatDateFilterPickWidget(
    StatFilterHolders &holders, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , holders_(holders)
    , state_(std::make_unique<StatPeriodBarState>(holders))
    , bar_(new DateFilterPickWidget(
          [this](const DateFilter &period) { state_->change(period.year(), period.month()); },
          session, { .books = &holders.books }))
{
    auto *layout = new QVBoxLayout(this);
    // The free pixel at the bottom keeps the bar off the divider that paintEvent draws there.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->addWidget(bar_);
    holders_.date.watch(this, [this](const DateFilter &period) { bar_->setPeriod(period); });
    // A book month with its own start shows its range under the title.
    connect(&holders_.books, &StateHolderBase::changed, this,
        [this] { bar_->setPeriod(holders_.date.get()); });
}

// Defined here because the header only forward-declares StatPeriodBarState, and unique_ptr needs
// the complete type to delete it.
StatDateFilterPickWidget::~StatDateFilterPickWidget() = default;

void StatDateFilterPickWidget::applyTheme()
{
    bar_->applyTheme();
    update();
}

void StatDateFilterPickWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.fillRect(rect(), theme.colorScheme.surface);
    painter.setPen(QPen(theme.dividerColor, 0));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
