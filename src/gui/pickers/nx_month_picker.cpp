/*
 * Draws the year and month cells and joins them into a picker with a scrolling year list on the
 * left and twelve months on the right. The chosen year and month stay as given at construction;
 * only shownYear_ moves. A tap on a year goes through showYear() to refresh(), which marks the
 * cells again and reports nothing. A tap on a month reports the shown year with that month through
 * onChanged_, and it is left to the receiver to act on it.
 */
#include "gui/pickers/nx_month_picker.h"

#include "base/utils/responsive.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The 1-wide line between the year list and the month grid.
class VerticalDivider : public QWidget
{
public:
    VerticalDivider() { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), AppTheme::current().dividerColor);
    }
};

// Scroll areas of the pickers show the sheet's own background.
void makeTransparent(QScrollArea *area)
{
    // The second selector reaches the content widget, which sits inside the viewport; the
    // viewport's own fill is switched off separately below.
    area->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
}

// Reads the theme on every call, so a cell painted after a theme change gets the new colour.
QColor onSurface87()
{
    QColor color = AppTheme::current().colorScheme.onSurface;
    color.setAlphaF(0.87);
    return color;
}

} // namespace

// The tap handler is moved into the connection and may be empty. A tap does not change the mark;
// the owner does that through setSelected().
NXDatePickerItemMonthWidget::NXDatePickerItemMonthWidget(
    bool selected, const QString &label, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , selected_(selected)
{
    guardOwnDoubleClicks(this);
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void NXDatePickerItemMonthWidget::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void NXDatePickerItemMonthWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover or press tint is painted first so that the label lies on top of it; a press is
    // twice as strong as hovering.
    if (underMouse() || isDown()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        QColor ink = AppTheme::current().colorScheme.secondary;
        ink.setAlphaF(isDown() ? 0.16 : 0.08);
        painter.fillPath(path, ink);
    }
    TextStyle style;
    style.weight = selected_ ? QFont::Bold : QFont::Normal;
    painter.setFont(style.font());
    painter.setPen(selected_ ? AppTheme::current().colorScheme.secondary : onSurface87());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

NXDatePickerItemYearWidget::NXDatePickerItemYearWidget(bool selected, bool disabled,
    const QString &label, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , selected_(selected)
{
    guardOwnDoubleClicks(this);
    setText(label);
    // A disabled button emits no clicked signal, so the handler below needs no check of its own.
    setEnabled(!disabled);
    if (!disabled)
        setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void NXDatePickerItemYearWidget::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void NXDatePickerItemYearWidget::paintEvent(QPaintEvent *)
{
    const QColor accent = AppTheme::current().colorScheme.secondary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1-wide border, which is centred on its path, falls on
    // whole pixels and is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    QColor textColor = onSurface87();
    // The order sets the priority: a marked cell looks marked even when it is disabled, and only a
    // plain enabled cell reacts to the pointer with a tint.
    if (selected_) {
        QColor fill = accent;
        fill.setAlphaF(0.2);
        painter.fillPath(path, fill);
        painter.setPen(QPen(accent, 1));
        painter.drawPath(path);
        textColor = accent;
    } else if (!isEnabled()) {
        // Replaces the 0.87 opacity set above rather than multiplying it.
        textColor.setAlphaF(0.38);
    } else if (underMouse() || isDown()) {
        QColor ink = accent;
        ink.setAlphaF(isDown() ? 0.16 : 0.08);
        painter.fillPath(path, ink);
    }
    painter.setFont(TextStyle().font());
    painter.setPen(textColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

NXMonthPicker::NXMonthPicker(int minYear, int maxYear, int chosenYear, int chosenMonth,
    std::function<void(const DateFilter &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , minYear_(minYear)
    , maxYear_(maxYear)
    , chosenYear_(chosenYear)
    , chosenMonth_(chosenMonth)
    , shownYear_(chosenYear)
    , onChanged_(std::move(onChanged))
{
    // The layout is chosen once, from the window size at construction. The height, margins, column
    // count and width shares below all come from it, so a later resize of the window does not
    // rearrange the cells.
    layout_ = MonthGridModel::layoutFor(Responsive::isSmallPhone(windowSizeOf(parent)));
    // The rows, and under the last one the space each cell has above it, so the last row never
    // meets the edge of a dialog.
    const int height = layout_.rows * MonthGridModel::kRowHeight + layout_.margin;
    setFixedHeight(height);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The year list.
    yearList_ = new QScrollArea;
    yearList_->setFrameShape(QFrame::NoFrame);
    yearList_->setWidgetResizable(true);
    yearList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list scrolls by wheel and drag; a bar would cover the cells of the narrow column.
    yearList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makeTransparent(yearList_);
    auto *years = new QWidget;
    years->setAutoFillBackground(false);
    auto *yearLayout = new QVBoxLayout(years);
    yearLayout->setContentsMargins(layout_.margin, 0, layout_.margin, 0);
    yearLayout->setSpacing(0);
    // The cells are built from the latest year down, and each handler keeps its own copy of the
    // year. If the chosen year is not in the list, no year cell is marked.
    for (int year : MonthGridModel::years(maxYear_, minYear_)) {
        auto *cell = new NXDatePickerItemYearWidget(
            year == shownYear_, false, QString::number(year), [this, year] { showYear(year); });
        // 12 of space above each year: the cell is one row high with its label low in it.
        cell->setFixedHeight(MonthGridModel::kRowHeight - 12);
        // Space and cell together take exactly kRowHeight, so the years keep the same row pitch as
        // the months beside them.
        yearLayout->addSpacing(12);
        yearLayout->addWidget(cell);
        yearCells_.append(cell);
    }
    yearLayout->addStretch();
    yearList_->setWidget(years);
    row->addWidget(yearList_, layout_.yearShare);

    row->addWidget(new VerticalDivider);

    // The month grid.
    auto *grid = new QWidget;
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(layout_.margin, 0, layout_.margin, layout_.margin);
    gridLayout->setHorizontalSpacing(layout_.spacing);
    gridLayout->setVerticalSpacing(0);
    for (int month = 1; month <= 12; ++month) {
        // Created unmarked, since refresh() at the end of the constructor sets the marks. The
        // handler reads shownYear_ when it is tapped, not when it is built, so the same twelve
        // cells serve every year in the list.
        auto *cell = new NXDatePickerItemMonthWidget(
            false, MonthGridModel::monthLabel(month), [this, month] {
                if (onChanged_)
                    onChanged_(DateFilter::create(shownYear_, month));
            });
        // The holder adds the margin back above the cell, which brings each month to kRowHeight
        // while the tappable area stays smaller.
        cell->setFixedHeight(MonthGridModel::kRowHeight - layout_.margin);
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, layout_.margin, 0, 0);
        holderLayout->addWidget(cell);
        holder->setFixedHeight(MonthGridModel::kRowHeight);
        // Months count from 1 and grid positions from 0. With three columns, month 5 gives 4 / 3 =
        // 1 and 4 % 3 = 1: the second row, second column.
        gridLayout->addWidget(holder, (month - 1) / layout_.columns, (month - 1) % layout_.columns);
        monthCells_.append(cell);
    }
    // The row after the last month takes up any spare height, so the months stay at the top. This
    // index is right as long as the column count divides 12.
    gridLayout->setRowStretch(12 / layout_.columns, 1);
    row->addWidget(grid, layout_.gridShare);
    refresh();
}

// Switches the grid to another year without reporting a choice; the chosen year and month stay as
// they are.
void NXMonthPicker::showYear(int year)
{
    shownYear_ = year;
    refresh();
}

void NXMonthPicker::refresh()
{
    // The year is read back from the label, so a year cell's text must remain a plain number.
    for (NXDatePickerItemYearWidget *cell : yearCells_)
        cell->setSelected(cell->text().toInt() == shownYear_);
    // monthCells_ holds January first, hence i + 1. Both the shown and the chosen year are passed,
    // because the grid may stand on a year other than that of the chosen month.
    for (int i = 0; i < monthCells_.size(); ++i)
        monthCells_[i]->setSelected(
            MonthGridModel::isMarked(shownYear_, chosenYear_, chosenMonth_, i + 1));
}

void NXMonthPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show scrolls to the start position; later shows keep the place the user
    // scrolled to.
    if (!scrolled_) {
        scrolled_ = true;
        // A scroll bar limits its value to its range, and the range comes from the content's size.
        // Without sizing the content first, the offset could be cut short.
        yearList_->widget()->adjustSize();
        yearList_->verticalScrollBar()->setValue(
            MonthGridModel::initialOffset(maxYear_, chosenYear_));
    }
}

void NXMonthPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Only the months have labels that depend on the language. The year cells keep their
        // digits, which refresh() relies on.
        for (int i = 0; i < monthCells_.size(); ++i)
            monthCells_[i]->setText(MonthGridModel::monthLabel(i + 1));
    }
}
