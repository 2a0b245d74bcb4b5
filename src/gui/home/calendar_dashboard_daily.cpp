/*
 * Draws the days of one month in seven columns with each day's expense and income, and turns
 * clicks on a cell into a selection and a call-back. A change of the home data, the home period or
 * the loading flag runs `reload`, which empties the day map, fills it from the home data or from a
 * month read of its own, then refits and repaints the grid. The grid holds no figures: while
 * painting it asks the card for the cell count, the texts and the selection, and it hands taps
 * back to the card.
 */
#include "gui/home/calendar_dashboard_daily.h"

#include "base/book/user_session.h"
#include "base/calendar/calendar_day_amounts.h"
#include "base/home/check_month.h"
#include "base/home/home_layout_rules.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/texts/week_names.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_text.h"
#include "gui/home/calendar_card_grid.h"
#include "gui/home/dash_board_calendar_header_view.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QMouseEvent>

#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int kDailySide = 8;
constexpr int kDailySpacing = 4;
constexpr int kDailyHeadHeight = 24;
constexpr int kDailyValueSize = 9;
constexpr int kDailyLeastValueSize = 7;

} // namespace

namespace {

// The lines as they fit `room`: each whole at the largest size from 9 down to 7 pixels, else
// its compact form so; past even that the compact form at 7, elided (a cell of a few pixels).
QList<CalendarDashBoardDaily::ShownLine> shownLines(
    const QStringList &whole, const QStringList &compact, double room)
{
    QFont font = AppTheme::current().bodySmall.font();
    // Tries the sizes from large to small and gives the first at which the text is no wider than
    // `room`, or nothing when even the smallest overflows. It changes the shared `font` as it
    // goes.
    const auto fitted = [&font, room](const QString &text) -> std::optional<int> {
        for (int pixels = kDailyValueSize; pixels >= kDailyLeastValueSize; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetricsF(font).horizontalAdvance(text) <= room)
                return pixels;
        }
        return std::nullopt;
    };
    QList<CalendarDashBoardDaily::ShownLine> out;
    // The two lists run in parallel: entry i of `compact` is the short form of entry i of `whole`.
    // Where `compact` is shorter, `value(i)` gives an empty text.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (const std::optional<int> pixels = fitted(whole.at(i))) {
            out.append({ whole.at(i), *pixels });
        } else if (const std::optional<int> small = fitted(compact.value(i))) {
            out.append({ compact.value(i), *small });
        } else {
            font.setPixelSize(kDailyLeastValueSize);
            out.append({ QFontMetricsF(font).elidedText(compact.value(i), Qt::ElideRight, room),
                kDailyLeastValueSize });
        }
    }
    return out;
}

} // namespace

// The weekday heads and the day cells, painted; taps and double clicks land on a day.
class CalendarDailyGrid : public CalendarCardGrid
{
public:
    explicit CalendarDailyGrid(CalendarDashBoardDaily *card)
        : card_(card)
    {
        guardOwnDoubleClicks(this);
        setObjectName(QStringLiteral("calendarDailyGrid"));
        // This calls `heightForWidth`, which asks the card for its cell count and ratio, so
        // `card_` and the card's reference to the home period must be set by now.
        fitHintHeight();
    }

    // Rounds up to whole weeks: 31 days after 5 empty cells make 36 cells, and (36 + 6) / 7 gives
    // 6 rows. No cells give no rows.
    int rows() const { return (card_->cellCount() + 6) / 7; }
    double cellWidth(int width) const
    {
        // The columns share what two side margins and six gaps leave: at 420 pixels, (420 - 16 -
        // 24) / 7 is about 54.3.
        return (width - 2.0 * kDailySide - 6.0 * kDailySpacing) / 7.0;
    }
    double cellHeight(int width) const
    {
        // The ratio's height, or more where that would not hold a day's number and both its
        // lines (a narrow card whose cells the ratio makes low).
        const ThemeData &theme = AppTheme::current();
        QFont value = theme.bodySmall.font();
        value.setPixelSize(kDailyValueSize);
        // The 4 is the space `paintEvent` leaves above the number; the closing 2 stay free under
        // the second line.
        const double least = 4 + QFontMetricsF(theme.bodyMedium.font()).height()
            + 2 * QFontMetricsF(value).height() + 2;
        return std::max(cellWidth(width) / card_->cellRatio(), least);
    }

    int heightForWidth(int width) const override
    {
        // Every row brings the gap below it, and the sum is rounded up so that the last row is not
        // cut: five rows of 60 pixels need 24 + 5 * 64 + 8 = 352.
        return qCeil(kDailyHeadHeight + rows() * (cellHeight(width) + kDailySpacing) + kDailySide);
    }

    // `index` counts the empty cells before the 1st as well: index 8 is the second column of the
    // second row. Painting and hit testing both go through here, so a click lands on the day that
    // is drawn there.
    QRectF cellRect(int index) const
    {
        const double w = cellWidth(width());
        const double h = cellHeight(width());
        const int row = index / 7;
        const int column = index % 7;
        return { kDailySide + column * (w + kDailySpacing),
            kDailyHeadHeight + row * (h + kDailySpacing), w, h };
    }
    // The day under `point`, 0 for none.
    int dayAt(QPointF point) const
    {
        // The heads, the gaps and the empty cells belong to no day. With two empty cells, index 2
        // is day 1; as days start at 1, 0 is free to mean none.
        const int empty = card_->leadingEmptyCells();
        for (int i = empty; i < card_->cellCount(); ++i) {
            if (cellRect(i).contains(point))
                return i - empty + 1;
        }
        return 0;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        QFont small = theme.bodySmall.font();
        painter.setFont(small);
        painter.setPen(theme.textCaption);
        const double w = cellWidth(width());
        const QStringList heads = card_->weekHeads();
        for (int column = 0; column < 7; ++column)
            painter.drawText(
                QRectF(kDailySide + column * (w + kDailySpacing), 0, w, kDailyHeadHeight),
                Qt::AlignCenter, heads.value(column));

        // Starting at the first day leaves the leading cells unpainted. For a period that is not a
        // month the cell count is 0, and the heads are drawn alone.
        const int empty = card_->leadingEmptyCells();
        const QColor secondary = theme.colorScheme.secondary;
        QFont value = small;
        value.setPixelSize(kDailyValueSize);
        // Taken at the largest value size, before the loop below changes the font, so each line
        // gets the same height whatever size it is drawn at.
        const double lineHeight = QFontMetricsF(value).height();
        for (int i = empty; i < card_->cellCount(); ++i) {
            const int day = i - empty + 1;
            const bool selected = day == card_->selected_;
            const QRectF cell = cellRect(i);
            painter.setPen(Qt::NoPen);
            painter.setBrush(selected ? withOpacity(secondary, 0.2) : theme.cardColor);
            painter.drawRoundedRect(cell, 4, 4);
            painter.setFont(theme.bodyMedium.font());
            painter.setPen(selected ? secondary : theme.textMain);
            const QFontMetricsF dayMetrics(theme.bodyMedium.font());
            painter.drawText(QRectF(cell.left(), cell.top() + 4, cell.width(), dayMetrics.height()),
                Qt::AlignHCenter | Qt::AlignTop, QString::number(day));
            double y = cell.top() + 4 + dayMetrics.height();
            for (const CalendarDashBoardDaily::ShownLine &line :
                shownLines(card_->cellLines(day), card_->cellLines(day, true), cell.width() - 4)) {
                // The colour follows the sign in the text: a leading minus means expense (0),
                // anything else income (1). `cellLines` must therefore keep the sign in the
                // compact form too.
                const int type = line.text.startsWith(u'-') ? 0 : 1;
                value.setPixelSize(line.pixels);
                painter.setFont(value);
                painter.setPen(selected ? secondary : getBillColor(type, theme.isDark()));
                // Smaller lines keep the rows of the larger ones: centred in them.
                painter.drawText(QRectF(cell.left() + 2, y, cell.width() - 4, lineHeight),
                    Qt::AlignCenter, line.text);
                y += lineHeight;
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The release that ends a double click is part of it, not a tap.
        if (std::exchange(endsDoubleClick_, false))
            return;
        // Kept for a double click that may follow, which compares its own day and time with these.
        lastTapped_ = dayAt(event->position());
        lastTapMs_ = Clock::monotonicNowMs();
        if (lastTapped_)
            card_->tapDay(lastTapped_);
    }
    // A first click on the same day has already toggled the selection, and a second toggle would
    // undo it: day 5 would become selected, then unselected. So the call-back alone runs then. If
    // the first click hit another cell or is too long ago, the full `doubleTapDay` runs.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Set before the day is looked up, so that the closing release is swallowed even when the
        // double click lands between cells.
        endsDoubleClick_ = true;
        const int day = dayAt(event->position());
        if (!day)
            return;
        // Its first click already tapped the day (and changed the selection once).
        if (day == lastTapped_
            && Clock::monotonicNowMs() - lastTapMs_ <= QApplication::doubleClickInterval())
            card_->callDoubleTap(day);
        else
            card_->doubleTapDay(day);
    }

private:
    CalendarDashBoardDaily *card_;
    // Day and monotonic time of the last single click; the day is 0 when the click hit no cell.
    int lastTapped_ = 0;
    qint64 lastTapMs_ = 0;
    bool endsDoubleClick_ = false;
};

CalendarDashBoardDaily::CalendarDashBoardDaily(StateHolder<HomePageDataList> &data,
    HomeTimeProvider &homeTime, UserSession &session, DayAction onTap, DayAction onDoubleTap,
    CalendarCardSource source, QWidget *parent)
    : QWidget(parent)
    , data_(data)
    , homeTime_(homeTime)
    , session_(session)
    , onTap_(std::move(onTap))
    , onDoubleTap_(std::move(onDoubleTap))
    , source_(std::move(source))
    , header_(new DashBoardCalendarHeaderView(homeTime, session))
{
    setObjectName(QStringLiteral("calendarDaily"));
    // Made in the body, once the members its constructor reads through the card are set, and
    // before `reload`, which uses it.
    grid_ = new CalendarDailyGrid(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(grid_);

    const DateFilter &period = homeTime_.get();
    const QDate today = Clock::now().date();
    if (period.year() == today.year() && period.month() == today.month())
        selected_ = today.day();
    connect(&data_, &StateHolderBase::changed, this, [this] { reload(); });
    connect(&homeTime_, &StateHolderBase::changed, this, [this] { reload(); });
    connect(&AppTheme::instance(), &AppTheme::changed, grid_, [this] { grid_->update(); });
    // The signals tell of later changes only, so the first figures are loaded here.
    reload();
}

QStringList CalendarDashBoardDaily::weekHeads() const
{
    // Read at every paint: a change of language shows at the next one (the language-change
    // event repaints every view).
    return getWeeks();
}

int CalendarDashBoardDaily::leadingEmptyCells() const
{
    const DateFilter &period = homeTime_.get();
    if (HomeLayoutRules::periodKind(period) != HomeLayoutRules::PeriodKind::Month)
        return 0;
    return HomeLayoutRules::calendarLeadingEmptyCells(period.year(), period.month());
}

// A period other than a month has no cells at all, which makes the grid as low as its heads. A
// month of 30 days that starts on a Wednesday has 2 + 30 = 32 cells.
int CalendarDashBoardDaily::cellCount() const
{
    const DateFilter &period = homeTime_.get();
    if (HomeLayoutRules::periodKind(period) != HomeLayoutRules::PeriodKind::Month)
        return 0;
    return getLastDateOfMonth(period.year(), period.month()) + leadingEmptyCells();
}

QStringList CalendarDashBoardDaily::cellLines(int day, bool compact) const
{
    const auto found = days_.constFind(day);
    if (found == days_.constEnd())
        return {};
    // The cell's lines by the calendar's one rule; a compact cell writes an amount from 1,000 on
    // in thousands ("-15.1K"), with the sign of its line.
    QStringList lines;
    // Both forms give one text per amount line and in the same order, because `shownLines` pairs
    // them by index. An amount below 1,000 has the same text in both.
    for (const CalendarAmountLine &line : calendarDayAmountLines(found->spend, found->income)) {
        const double amount = line.spend ? found->spend : found->income;
        if (compact && amount >= 1000)
            lines << (line.spend ? QStringLiteral("-") : QStringLiteral("+"))
                    + formatChartValue(amount, 1, false);
        else
            lines << line.text;
    }
    return lines;
}

QList<CalendarDashBoardDaily::ShownLine> CalendarDashBoardDaily::shownCellLines(int day) const
{
    // The texts and the width less 4 are those `paintEvent` uses; a change to one must be made to
    // the other, or this no longer tells what is drawn.
    const auto *grid = static_cast<CalendarDailyGrid *>(grid_);
    return shownLines(cellLines(day), cellLines(day, true),
        grid->cellRect(leadingEmptyCells() + day - 1).width() - 4);
}

double CalendarDashBoardDaily::cellRatio() const
{
    return HomeLayoutRules::calendarCellRatio(windowSizeOf(this).width());
}

QRect CalendarDashBoardDaily::dayRect(int day) const
{
    auto *grid = static_cast<CalendarDailyGrid *>(grid_);
    const QRectF cell = grid->cellRect(leadingEmptyCells() + day - 1);
    // The cell is in the grid's coordinates; the grid's position in the card moves it into the
    // card's.
    return cell.translated(grid_->pos()).toRect();
}

void CalendarDashBoardDaily::tapDay(int day)
{
    // -1 means no selection and matches no painted day. Two taps on day 12 give 12, then -1.
    selected_ = selected_ == day ? -1 : day;
    grid_->update();
    const DateFilter &period = homeTime_.get();
    if (onTap_)
        onTap_(period.year(), period.month(), day);
}

void CalendarDashBoardDaily::doubleTapDay(int day)
{
    selected_ = selected_ == day ? -1 : day;
    grid_->update();
    const DateFilter &period = homeTime_.get();
    if (onDoubleTap_)
        onDoubleTap_(period.year(), period.month(), day);
}

void CalendarDashBoardDaily::callDoubleTap(int day)
{
    const DateFilter &period = homeTime_.get();
    if (onDoubleTap_)
        onDoubleTap_(period.year(), period.month(), day);
}

void CalendarDashBoardDaily::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    // Stored before `reload`, which reads it to decide whether the figures are filled in.
    loading_ = loading;
    reload();
}

void CalendarDashBoardDaily::reload()
{
    days_.clear();
    const DateFilter &period = homeTime_.get();
    if (!loading_ && HomeLayoutRules::periodKind(period) == HomeLayoutRules::PeriodKind::Month) {
        HomeLoadContext context = source_.context
            ? source_.context()
            : HomeLoadContext { session_.userId(), session_.currentBook() };
        // A book without a range setting has months that match the calendar, so the home data
        // already hold the days and no read is needed.
        const bool calendarMonths = !context.book.config || context.book.config->range.isEmpty();
        // Copies the totals into the map as plain numbers. The list can go away afterwards, as
        // `month` below does at the end of its block.
        const auto take = [this](const AbsRangeBillList *list) {
            const auto groups = HomeLayoutRules::dayGroups(list);
            for (auto it = groups.cbegin(); it != groups.cend(); ++it)
                days_.insert(
                    it.key(), { it.value()->getTotalSpend(), it.value()->getTotalIncome() });
        };
        if (calendarMonths) {
            take(data_.get().rangeList());
        } else {
            // The calendar month, 1st to last day, whatever the book's months are.
            context.book.config.reset();
            try {
                // Counted before the read, so that a read which throws counts as well.
                ++monthReads_;
                const HomePageDataList month = loadHomePageData(source_.db, context, period);
                take(month.rangeList());
            } catch (const std::exception &error) {
                // The grid shows the days' numbers alone.
                HandledErrors::report(
                    QStringLiteral("calendar card: ") + QString::fromUtf8(error.what()));
            }
        }
    }
    // Done on every path, since the number of rows follows the period: 28 days from a Monday take
    // 4 rows, 31 days from a Sunday take 6.
    static_cast<CalendarDailyGrid *>(grid_)->fitHeight();
    grid_->update();
}
