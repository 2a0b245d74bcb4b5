/*
 * Paints one month as a grid of day cells under a weekday row, and turns taps, swipes, wheel turns
 * and Page keys into callbacks. The focused day decides which month is laid out, while the figures
 * come from a separately set month; cellLines() uses them only if the two match. Painting and hit
 * testing share the same cell geometry, so a tap lands on the day drawn there. The view never
 * moves its own focus: stepMonth() and the tap handler report a date, and the owner answers with
 * setFocusedDay().
 */
#include "gui/calendar/calendar_month_view.h"

#include "base/calendar/calendar_day_amounts.h"
#include "base/calendar/calendar_grid.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace {

// The least horizontal travel, in pixels, that makes a drag a swipe.
constexpr int kSwipeDistance = 60;
constexpr int kMinCellHeight = 48;
constexpr int kCellFontSize = 10;

// Months from January of year 0 (for the range check).
int monthIndex(QDate day)
{
    return day.year() * 12 + day.month() - 1;
}

} // namespace

CalendarMonthView::CalendarMonthView(QWidget *parent)
    : QWidget(parent)
    , month_(std::make_shared<const CalendarMonth>())
    , focused_(Clock::now().date())
{
    guardOwnDoubleClicks(this);
    // Needed for the Page Up and Page Down keys: the view gets focus by click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

void CalendarMonthView::setMonth(std::shared_ptr<const CalendarMonth> month)
{
    // A null month becomes an empty one, so month_ is never null and cellLines() can read it
    // unchecked.
    month_ = month ? std::move(month) : std::make_shared<const CalendarMonth>();
    update();
}

void CalendarMonthView::setFocusedDay(QDate day)
{
    // The number of week rows depends on the month, so the layout is asked for a new height only
    // when the month changes; a new day within it needs just a repaint.
    const bool rows = day.year() != focused_.year() || day.month() != focused_.month();
    focused_ = day;
    if (rows)
        updateGeometry();
    update();
}

void CalendarMonthView::setWeekStart(int weekStart)
{
    weekStart_ = weekStart;
    updateGeometry();
    update();
}

// Reports the first day of the month `delta` away, or returns false outside the range from January
// twelve years back to January twelve years ahead, both included. In 2024 that is 2012-01 to
// 2036-01. True means the step was in range, even with no callback set.
bool CalendarMonthView::stepMonth(int delta)
{
    const int year = Clock::now().date().year();
    // Counting from the first avoids the clamping of addMonths(), which would turn January 31 into
    // the last day of February.
    const QDate first(focused_.year(), focused_.month(), 1);
    const QDate target = first.addMonths(delta);
    const int lowest = monthIndex(QDate(year - 12, 1, 1));
    const int highest = monthIndex(QDate(year + 12, 1, 1));
    if (monthIndex(target) < lowest || monthIndex(target) > highest)
        return false;
    if (onPage_)
        onPage_(target);
    return true;
}

int CalendarMonthView::rowCount() const
{
    return CalendarGrid::maxRowsInCalendar(focused_.year(), focused_.month(), weekStart_);
}

// At a width of 700 a cell is 100 wide. In a landscape window over 800 wide, 100 / 2.2 gives 45,
// raised to the minimum of 48; in other windows 100 / 1.56 gives 64.
int CalendarMonthView::cellHeightFor(int width) const
{
    // The window's shape sets the ratio of width to height: wide landscape windows get flatter
    // cells, narrower ones squarer cells.
    const QWidget *top = window();
    const QSize frame = top ? top->size() : size();
    const bool landscape = frame.width() > frame.height();
    const double ratio = landscape && frame.width() > 800 ? 2.2 : 1.4 / 0.9;
    const double cellWidth = width / double(CalendarGrid::kColumns);
    return std::max(kMinCellHeight, int(cellWidth / ratio));
}

QSize CalendarMonthView::cellSize() const
{
    return { width() / CalendarGrid::kColumns, cellHeightFor(width()) };
}

int CalendarMonthView::heightForWidth(int width) const
{
    // The weekday row, the week rows and 8 spare pixels below the last one.
    return kWeekRowHeight + rowCount() * cellHeightFor(width) + 8;
}

QSize CalendarMonthView::sizeHint() const
{
    const int width = std::max(this->width(), 7 * 48);
    return { width, heightForWidth(width) };
}

QSize CalendarMonthView::minimumSizeHint() const
{
    return { 7 * 40, heightForWidth(std::max(width(), 7 * 40)) };
}

// Whole-pixel cells leave a remainder, split between both sides. At a width of 375 a cell is 53
// wide, seven take 371, and the first starts at 2.
QRect CalendarMonthView::cellRect(int row, int column) const
{
    const QSize cell = cellSize();
    const int left = (width() - cell.width() * CalendarGrid::kColumns) / 2;
    return { left + column * cell.width(), kWeekRowHeight + row * cell.height(), cell.width(),
        cell.height() };
}

// Tests the full cells, without the margins that painting takes off, so the gaps between cells
// belong to a day too. The weekday row and the blank cells around the month give an invalid date.
QDate CalendarMonthView::dayAt(QPoint pos) const
{
    const QDate first(focused_.year(), focused_.month(), 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(first.year(), first.month(), day);
        const auto [row, column] = CalendarGrid::posInCalendar(date, weekStart_);
        if (cellRect(row, column).contains(pos))
            return date;
    }
    return {};
}

// The two-digit day number comes first, then the day's amounts or, without amounts, its lunar
// text. While month_ is still another month than the focused one, the number stands alone, so
// figures never appear under the wrong month.
QStringList CalendarMonthView::cellLines(QDate day) const
{
    QStringList lines { QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0')) };
    const bool sameMonth = month_->year == day.year() && month_->month == day.month();
    const CalendarDayFigures figures
        = sameMonth ? month_->days.value(day.day()) : CalendarDayFigures {};
    if (figures.hasAmounts()) {
        for (const CalendarAmountLine &line :
            calendarDayAmountLines(figures.spend, figures.income, false))
            lines << line.text;
    } else if (sameMonth && !month_->lunarTexts.value(day.day()).isEmpty()) {
        lines << month_->lunarTexts.value(day.day());
    }
    return lines;
}

void CalendarMonthView::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The weekday row, starting on the week start.
    const S &s = S::current();
    const QStringList weeks { s.week_monday(), s.week_tuesday(), s.week_wednesday(),
        s.week_thursday(), s.week_friday(), s.week_saturday(), s.week_sunday() };
    painter.setFont(theme.bodySmall.font());
    painter.setPen(theme.bodySmall.color);
    for (int column = 0; column < CalendarGrid::kColumns; ++column) {
        // With the week starting on Sunday (7), column 0 gives 6 (Sunday) and column 1 gives 7 % 7
        // = 0 (Monday).
        const int weekday = (weekStart_ - 1 + column) % CalendarGrid::kColumns; // 0 Monday
        QRect rect = cellRect(0, column);
        rect.setTop(0);
        rect.setHeight(kWeekRowHeight);
        painter.drawText(rect, Qt::AlignCenter, weeks.value(weekday));
    }

    const int rows = rowCount();
    const QDate first(focused_.year(), focused_.month(), 1);
    QFont numberFont = theme.bodyMedium.font();
    numberFont.setWeight(QFont::Medium);
    QFont smallFont = theme.bodySmall.font();
    smallFont.setPixelSize(kCellFontSize);
    const QColor spendColor = getBillColor(Bill::kTypeSpend, theme.isDark());
    const QColor incomeColor = getBillColor(Bill::kTypeIncome, theme.isDark());
    const QColor selected = theme.colorScheme.secondary;

    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(first.year(), first.month(), day);
        const auto [row, column] = CalendarGrid::posInCalendar(date, weekStart_);
        const bool isFocused = date == focused_;
        // Cells keep 4 at the grid's edges and 2 between one another.
        const QMargins margins(column == 0 ? 4 : 2, row == 0 ? 4 : 2,
            column == CalendarGrid::kColumns - 1 ? 4 : 2, row == rows - 1 && row != 0 ? 4 : 2);
        const QRect rect = cellRect(row, column).marginsRemoved(margins);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect), 8, 8);
        painter.fillPath(
            path, isFocused ? withOpacity(selected, 0.2) : withOpacity(theme.hintColor, 0.07));

        const QStringList lines = cellLines(date);
        // A third of the height each, for the number and two amounts: a cell of 64 in a middle row
        // is 60 after its margins, so each line gets 56 / 3 = 18.
        const int lineHeight = std::max(12, (rect.height() - 4) / 3);
        int top = rect.top() + 2;
        for (int i = 0; i < lines.size(); ++i) {
            const QRect lineRect(rect.left() + 1, top, rect.width() - 2, lineHeight);
            top += lineHeight;
            if (i == 0) {
                painter.setFont(numberFont);
                painter.setPen(isFocused ? selected : theme.textMain);
            } else {
                painter.setFont(smallFont);
                // The sign at the start tells amounts from lunar texts and picks the colour, so
                // the amount texts must keep their leading sign. On the focused day the selection
                // colour replaces it.
                const bool amount = lines[i].startsWith(QLatin1Char('-'))
                    || lines[i].startsWith(QLatin1Char('+'));
                QColor color = theme.bodySmall.color;
                if (amount)
                    color = lines[i].startsWith(QLatin1Char('-')) ? spendColor : incomeColor;
                painter.setPen(isFocused ? selected : color);
            }
            painter.drawText(lineRect, Qt::AlignCenter,
                painter.fontMetrics().elidedText(lines[i], Qt::ElideRight, lineRect.width()));
        }
    }
}

void CalendarMonthView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressedAt_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void CalendarMonthView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - pressedAt_.x();
    // The drag must also be more horizontal than vertical: 80 left and 30 down is a swipe, 80 left
    // and 90 down isn't. A swipe ends here even when stepMonth() refuses it, so it never counts as
    // a tap.
    if (std::abs(dx) >= kSwipeDistance && std::abs(dx) > std::abs(pos.y() - pressedAt_.y())) {
        // A swipe to the left shows the next month, to the right the previous one.
        stepMonth(dx < 0 ? 1 : -1);
        return;
    }
    const QDate day = dayAt(pos);
    // A tap counts when press and release fall on the same day; sliding off to another cell
    // cancels it.
    if (day.isValid() && day == dayAt(pressedAt_) && onDay_)
        onDay_(day);
}

void CalendarMonthView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // The larger axis counts, and small turns add up across events: two of 80 make 160, which
    // steps one month back and keeps 40.
    wheelAngle_ += std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // One month per notch of the wheel (120 eighths of a degree).
    while (std::abs(wheelAngle_) >= 120) {
        const int step = wheelAngle_ > 0 ? -1 : 1;
        wheelAngle_ += step * 120;
        // Each step starts from focused_, so several in one event add up only if the callback
        // moves the focus before it returns.
        stepMonth(step);
    }
    event->accept();
}

// Page keys are accepted even at the end of the range; other keys go to the base class.
void CalendarMonthView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp)
        stepMonth(-1);
    else if (event->key() == Qt::Key_PageDown)
        stepMonth(1);
    else
        return QWidget::keyPressEvent(event);
    event->accept();
}
