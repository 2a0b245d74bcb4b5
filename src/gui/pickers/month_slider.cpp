/*
 * Shows period chips in a sideways-scrolling strip and keeps them in step with
 * categoryDateProvider(). The filters are computed once at construction, and each gets a chip at
 * the same index. A tap only writes to the holder; the marks follow when the holder's changed
 * signal runs refresh(), so a period set elsewhere is marked in the same way.
 */
#include "gui/pickers/month_slider.h"

#include "base/pickers/period_switch_model.h"
#include "base/statistics/category_date_provider.h"
#include "base/utils/clock.h"
#include "gui/kit/choice_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

MonthSlider::MonthSlider(QWidget *parent)
    : QWidget(parent)
    , filters_(MonthSliderModel::chips(Clock::now().date()))
{
    setFixedHeight(48);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 8, 12, 8);
    row->setSpacing(12);
    row->addSpacing(0);
    // chips_ is filled in the order of filters_, and refresh() and changeEvent() pair the two
    // lists by index, so neither may be reordered alone.
    for (const DateFilter &filter : filters_) {
        auto *chip = new NXChoiceChip(MonthSliderModel::label(filter),
            [filter] {
                // The tap marks nothing itself. It leaves the holder alone when this chip already
                // stands for the current period.
                StateHolder<DateFilter> &holder = categoryDateProvider();
                if (!MonthSliderModel::isMarked(filter, holder.get()))
                    holder.set(filter);
            },
            { .filled = true });
        row->addWidget(chip);
        chips_.append(chip);
    }
    row->addStretch();
    scroll_->setWidget(strip);
    layout->addWidget(scroll_);
    // A mouse wheel turns vertically: its turns scroll the chips sideways.
    scroll_->viewport()->installEventFilter(this);
    connect(&categoryDateProvider(), &StateHolderBase::changed, this, [this] { refresh(); });
    // The signal reports later changes only, so the period already held is marked here.
    refresh();
}

void MonthSlider::refresh()
{
    const DateFilter &current = categoryDateProvider().get();
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setMarked(MonthSliderModel::isMarked(filters_[i], current));
}

void MonthSlider::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        for (int i = 0; i < chips_.size(); ++i)
            chips_[i]->setText(MonthSliderModel::label(filters_[i]));
    }
}

bool MonthSlider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        // A sideways delta wins when there is one. Turning the wheel down gives a negative y, for
        // example -120, which raises the bar's value by 120 and moves the strip towards its end.
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        QScrollBar *bar = scroll_->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        // Consuming the event keeps the scroll area from handling the same turn again.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
