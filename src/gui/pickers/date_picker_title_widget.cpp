/*
 * Draws the month/year switch and the arrow that steps a period. The switch stores the filter and
 * no segment index: `segment` derives it, so `choose` and `setFilter` replace `filter_` and then
 * call `refresh` to move the mark. Only `choose` reports to the owner. The arrow keeps its
 * direction and a hover flag and runs its callback on release.
 */
#include "gui/pickers/date_picker_title_widget.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/pickers/period_switch_model.h"
#include "base/utils/clock.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

DatePickerTitleWidget::DatePickerTitleWidget(
    const DateFilter &filter, std::function<void(const DateFilter &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , filter_(filter)
    , onChanged_(std::move(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        // Made without text or parent: the layout hands the chip to this widget, and `refresh`
        // sets the text.
        segments_[i] = new NXChoiceChip(QString(), [this, i] { choose(i); },
            { .filled = true, .radius = 6, .paddingH = 16, .height = 28 });
        row->addWidget(segments_[i]);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The segments follow the display language as soon as it is chosen, also where no
    // language-change event reaches the title (the event goes to the windows of the shell).
    connect(&languageProvider(), &StateHolderBase::changed, this, [this] { refresh(); });
    refresh();
}

int DatePickerTitleWidget::segment() const
{
    return MonthYearSegment::segmentOf(filter_);
}

void DatePickerTitleWidget::setFilter(const DateFilter &filter)
{
    filter_ = filter;
    refresh();
}

void DatePickerTitleWidget::choose(int segment)
{
    // A tap on the segment already chosen changes and reports nothing.
    if (segment == this->segment())
        return;
    filter_ = MonthYearSegment::filterFor(filter_, segment, Clock::now().date());
    // The marks move before the report, so an owner calling `segment` or `setFilter` from the
    // callback finds the new state.
    refresh();
    if (onChanged_)
        onChanged_(filter_);
}

void DatePickerTitleWidget::refresh()
{
    segments_[0]->setText(S::current().date_month_suffix());
    segments_[1]->setText(S::current().date_year_suffix());
    for (int i = 0; i < 2; ++i)
        segments_[i]->setMarked(i == segment());
}

void DatePickerTitleWidget::paintEvent(QPaintEvent *)
{
    // The card shows as a 2-pixel rim around the chips, the row's margin.
    QPainter painter(this);
    buildCardBg({ .bgColor = AppTheme::current().canvasColor }).paint(&painter, QRectF(rect()));
}

void DatePickerTitleWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

MonthSwitchArrowButton::MonthSwitchArrowButton(
    bool isLeft, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , isLeft_(isLeft)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void MonthSwitchArrowButton::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.cardColor;
    // Qt divides the brightness by 1.05: a value of 210 becomes 200, and black stays black.
    if (hovered_)
        fill = fill.darker(105);
    CardBackground { .fill = fill, .radii = buildRoundCorner() }.paint(&painter, QRectF(rect()));
    // At the hinted size of 40 by 32 the insets leave a square of 24 by 24 for the glyph.
    Icons::paint(&painter, QRectF(rect()).adjusted(8, 4, -8, -4),
        isLeft_ ? Icons::kChevronLeft : Icons::kChevronRight, theme.textMain);
}

void MonthSwitchArrowButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the arrow cancels the tap, and an empty callback is allowed.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

void MonthSwitchArrowButton::enterEvent(QEnterEvent *)
{
    hovered_ = true;
    update();
}

void MonthSwitchArrowButton::leaveEvent(QEvent *)
{
    hovered_ = false;
    update();
}
