/*
 * Paints the months of a year as two rows of six cells, each with a name, an expense and an
 * income. `reload` fills the month map from the home data, at construction and whenever they
 * change, and the grid asks `cellTexts` for its texts while painting. The number of cells is
 * fixed, so the height depends on the width alone and new data need only a repaint.
 */
#include "gui/home/calendar_dashboard_month.h"

#include "base/home/home_layout_rules.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "gui/home/calendar_card_grid.h"
#include "gui/home/dash_board_calendar_header_view.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kMonthSide = 8;
constexpr int kMonthSpacing = 8;
constexpr int kMonthColumns = 6;
constexpr double kMonthRatio = 0.9;

} // namespace

// The twelve month cells, painted.
class CalendarMonthGrid : public CalendarCardGrid
{
public:
    explicit CalendarMonthGrid(CalendarDashBoardMonth *card)
        : card_(card)
    {
        setObjectName(QStringLiteral("calendarMonthGrid"));
        fitHintHeight();
    }
    double cellWidth(int width) const
    {
        // Six columns share what two margins and five gaps leave: at 420 pixels, (420 - 16 - 40) /
        // 6 is about 60.7.
        return (width - 2.0 * kMonthSide - (kMonthColumns - 1.0) * kMonthSpacing) / kMonthColumns;
    }
    int heightForWidth(int width) const override
    {
        // Two rows, the gap between them and the space below. At 420 pixels a cell is about 67.4
        // high, so the sum of 150.8 is rounded up to 151.
        return qCeil(2 * (cellWidth(width) / kMonthRatio) + kMonthSpacing + kMonthSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        const double w = cellWidth(width());
        const double h = w / kMonthRatio;
        QFont bold = theme.bodyMedium.font();
        bold.setWeight(QFont::Bold);
        QFont small = theme.bodySmall.font();
        small.setPixelSize(10);
        const QFontMetricsF boldMetrics(bold);
        const QFontMetricsF smallMetrics(small);
        for (int month = 1; month <= 12; ++month) {
            const int index = month - 1;
            // Month 7 has index 6, which is column 0 of the second row.
            const QRectF cell(kMonthSide + (index % kMonthColumns) * (w + kMonthSpacing),
                (index / kMonthColumns) * (h + kMonthSpacing), w, h);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(theme.hintColor, 0.08));
            painter.drawRoundedRect(cell, 4, 4);
            const QStringList lines = card_->cellTexts(month);
            // The height of the three lines together, used to centre them as one block in the
            // cell.
            const double total = boldMetrics.height() + 2 * smallMetrics.height();
            double y = cell.top() + (cell.height() - total) / 2;
            painter.setFont(bold);
            painter.setPen(theme.textMain);
            painter.drawText(QRectF(cell.left(), y, cell.width(), boldMetrics.height()),
                Qt::AlignCenter, lines[0]);
            y += boldMetrics.height();
            painter.setFont(small);
            for (int line = 1; line <= 2; ++line) {
                painter.setPen(getBillColor(line == 1 ? 0 : 1, theme.isDark()));
                painter.drawText(
                    QRectF(cell.left() + 2, y, cell.width() - 4, smallMetrics.height()),
                    Qt::AlignCenter,
                    smallMetrics.elidedText(lines[line], Qt::ElideRight, cell.width() - 4));
                y += smallMetrics.height();
            }
        }
    }

private:
    CalendarDashBoardMonth *card_;
};

CalendarDashBoardMonth::CalendarDashBoardMonth(StateHolder<HomePageDataList> &data,
    HomeTimeProvider &homeTime, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , data_(data)
    , header_(new DashBoardCalendarHeaderView(homeTime, session))
{
    setObjectName(QStringLiteral("calendarMonth"));
    grid_ = new CalendarMonthGrid(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(grid_);
    connect(&data_, &StateHolderBase::changed, this, [this] { reload(); });
    connect(&AppTheme::instance(), &AppTheme::changed, grid_, [this] { grid_->update(); });
    reload();
}

QStringList CalendarDashBoardMonth::cellTexts(int month) const
{
    // A month without a group counts as zero, so there are three texts for each month and the
    // painting can index them unchecked.
    const std::pair<double, double> figures = months_.value(month, { 0.0, 0.0 });
    // The date serves only to name the month; the 1st exists in each of them, whatever the year.
    const QDate first(Clock::now().date().year(), month, 1);
    return { DateTimeExtension::formattedMonthShort(first),
        HomeLayoutRules::yearCellAmount(figures.first),
        HomeLayoutRules::yearCellAmount(figures.second) };
}

void CalendarDashBoardMonth::reload()
{
    // Emptied first, or a month that has no group in the new data would keep its old figures.
    months_.clear();
    const auto groups = HomeLayoutRules::monthGroups(data_.get().rangeList());
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        months_.insert(it.key(), { it.value()->getTotalSpend(), it.value()->getTotalIncome() });
    grid_->update();
}
