/*
 * Steps a window of years with two arrows around a centred title. A click moves window_ first;
 * stepped() then forgets the shown years, refreshes title and arrows, and hands the new first and
 * last year to the callback. The owner may answer through setShownYears(), which changes the title
 * and leaves the window and arrows alone.
 */
#include "gui/pickers/range_year_switch_widget.h"

#include "base/utils/clock.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

RangeYearSwitchWidget::RangeYearSwitchWidget(std::function<void(int, int)> onChanged, int span,
    int earliestYear, int latestYear, QWidget *parent)
    : QWidget(parent)
    , onChanged_(std::move(onChanged))
    , window_(span, earliestYear, latestYear, Clock::now().date().year())
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    left_ = new IconButton(Icons::kChevronLeft);
    right_ = new IconButton(Icons::kChevronRight);
    title_ = new ThemedLabel(QString(), [] { return AppTheme::current().titleMedium; });
    title_->setAlignment(Qt::AlignCenter);
    row->addWidget(left_);
    row->addWidget(title_);
    row->addWidget(right_);
    connect(left_, &QAbstractButton::clicked, this, [this] {
        window_.stepLeft();
        stepped();
    });
    connect(right_, &QAbstractButton::clicked, this, [this] {
        window_.stepRight();
        stepped();
    });
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    refresh();
}

QString RangeYearSwitchWidget::titleText() const
{
    return window_.shownTitle(shownFirst_, shownLast_);
}

void RangeYearSwitchWidget::setShownYears(int first, int last)
{
    shownFirst_ = first;
    shownLast_ = last;
    title_->setText(titleText());
}

void RangeYearSwitchWidget::stepped()
{
    // Zero stands for "no shown years", so the title names the new window instead of years from
    // the one just left. The reset must precede refresh(), which reads both fields through
    // titleText(). The callback runs last, so a setShownYears() call made inside it is not
    // overwritten.
    shownFirst_ = shownLast_ = 0;
    refresh();
    if (onChanged_)
        onChanged_(window_.first(), window_.last());
}

void RangeYearSwitchWidget::refresh()
{
    title_->setText(titleText());
    left_->setEnabled(window_.canStepLeft());
    right_->setEnabled(window_.canStepRight());
}

void RangeYearSwitchWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        title_->setText(titleText());
}
