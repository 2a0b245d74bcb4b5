#include "gui/statistics/stat_detail_table.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/statistics/stat_display.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

namespace {

// The title sits in the concrete entry types, hence the casts; an entry of another type gets an
// empty label.
QString entryLabel(const TimeGroupStat &entry)
{
    if (auto day = dynamic_cast<const DayStat *>(&entry))
        return day->title;
    if (auto month = dynamic_cast<const MonthStat *>(&entry))
        return month->title;
    if (auto year = dynamic_cast<const YearStat *>(&entry))
        return year->title;
    return QString();
}

// Around each line's texts, and between its columns.
constexpr int kLineLeft = 8;
constexpr int kLineRight = 16;
constexpr int kLineVertical = 10;
constexpr int kColumnGap = 6;
// The columns' shares of the width: date, income, expense, balance.
constexpr int kFlex[] = { 2, 3, 3, 3 };
// Must stay the sum of kFlex, as columnWidths divides by it.
constexpr int kFlexSum = 11;

} // namespace

// The lines of the table painted by one widget (a month has 30 lines of four texts): the
// column header, then one line per entry. Each line has the four texts right-aligned in their
// columns and a divider along its bottom edge.
class StatDetailTable::Lines : public QWidget
{
public:
    struct Line
    {
        // In column order: date, income, expense, balance. Painting relies on the balance being at
        // index 3.
        QStringList texts;
        bool bold = false;
        QColor balanceColor; // invalid: the text colour
        std::optional<qint64> dayTime; // a tap opens the day
    };

    explicit Lines(StatDetailTable *table)
        : table_(table)
    {
        guardOwnDoubleClicks(this);
        // Without tracking, Qt sends move events only while a button is held, and the hand cursor
        // would not follow a plain hover.
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setLines(QList<Line> lines)
    {
        lines_ = std::move(lines);
        // The height hint depends on the lines, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
    const QList<Line> &lines() const { return lines_; }

    // The top of the line after the last one is the total height; the width is left to the layout.
    QSize sizeHint() const override { return { 0, lineTop(lines_.size()) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter painter(this);
        const QRect dirty = event->rect();
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Line &line = lines_[i];
            const int top = lineTop(i);
            const int height = lineHeight(line);
            // Lines run downwards, so the first one below the exposed area ends the loop, while
            // those above it are merely skipped.
            if (top > dirty.bottom())
                break;
            if (top + height < dirty.top())
                continue;
            TextStyle style = theme.bodyMedium;
            if (line.bold)
                style.weight = QFont::Bold;
            painter.setFont(style.font());
            // A theme style without a colour of its own falls back to the palette's text colour.
            const QColor textColor
                = style.color.isValid() ? style.color : palette().color(QPalette::WindowText);
            int x = kLineLeft;
            const QList<int> widths = columnWidths();
            for (int c = 0; c < line.texts.size() && c < widths.size(); ++c) {
                painter.setPen(
                    c == 3 && line.balanceColor.isValid() ? line.balanceColor : textColor);
                painter.drawText(
                    QRect(x, top + kLineVertical, widths[c], height - 2 * kLineVertical),
                    Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, line.texts[c]);
                x += widths[c] + kColumnGap;
            }
            painter.setPen(QPen(theme.dividerColor, 0.5));
            painter.drawLine(QPointF(0, top + height - 0.5), QPointF(width(), top + height - 0.5));
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const int at = lineAt(event->position().toPoint().y());
        // The index is checked first because lineAt gives -1 below the last line. The header and
        // average lines hold no time and keep the normal cursor.
        const bool tappable = at >= 0 && lines_[at].dayTime.has_value();
        if (tappable)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt delivers the release to the widget that was pressed even when the mouse has left it;
        // such a release opens nothing.
        if (!rect().contains(event->position().toPoint()))
            return;
        const int at = lineAt(event->position().toPoint().y());
        // The header gives row -1 here, which tapRow rejects.
        if (at >= 0)
            table_->tapRow(at - 1);
    }

private:
    int lineHeight(const Line &line) const
    {
        TextStyle style = AppTheme::current().bodyMedium;
        if (line.bold)
            style.weight = QFont::Bold;
        return QFontMetrics(style.font()).height() + 2 * kLineVertical;
    }
    int lineTop(qsizetype index) const
    {
        int top = 0;
        for (qsizetype i = 0; i < index && i < lines_.size(); ++i)
            top += lineHeight(lines_[i]);
        return top;
    }
    int lineAt(int y) const
    {
        int top = 0;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const int bottom = top + lineHeight(lines_[i]);
            if (y >= top && y < bottom)
                return int(i);
            top = bottom;
        }
        return -1;
    }
    // The width of each column: what the line leaves between its margins and gaps, shared out by
    // the columns' shares.
    QList<int> columnWidths() const
    {
        // At a width of 400 this leaves 400 - 8 - 16 - 18 = 358; a widget narrower than its
        // margins gets columns of 0.
        const int free = std::max(0, width() - kLineLeft - kLineRight - 3 * kColumnGap);
        QList<int> widths;
        int given = 0;
        for (int c = 0; c < 4; ++c) {
            // The last column takes what integer division left over, so the columns fill the line
            // exactly: 358 gives 65, 97, 97 and 99.
            const int w = c == 3 ? free - given : free * kFlex[c] / kFlexSum;
            widths << w;
            given += w;
        }
        return widths;
    }

    StatDetailTable *table_;
    QList<Line> lines_;
};

StatDetailTable::StatDetailTable(std::function<void(qint64)> onDay, QWidget *parent)
    : QWidget(parent)
    , onDay_(std::move(onDay))
    , lines_(new Lines(this))
    , title_(new QLabel(this))
{
    bindTextStyle(title_, [] {
        TextStyle style = AppTheme::current().titleMedium;
        style.weight = QFont::Bold;
        return style;
    });
    title_->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 8);
    layout->setSpacing(12);
    layout->addWidget(title_);
    layout->addWidget(lines_);
}

StatDetailTable::~StatDetailTable() = default;

void StatDetailTable::setSeries(
    const QList<std::shared_ptr<TimeGroupStat>> &series, const QString &sign)
{
    const S &s = S::current();
    series_ = series;
    // The first entry alone decides the title, so a series should hold one type of entry; an empty
    // one gets the daily title.
    const bool years = !series.isEmpty() && dynamic_cast<const YearStat *>(series.first().get());
    const bool months = !series.isEmpty() && dynamic_cast<const MonthStat *>(series.first().get());
    title_->setText(years ? s.stat_title_table_annual()
            : months      ? s.stat_title_table_month()
                          : s.stat_title_table_daily());
    QList<Lines::Line> lines;
    lines.reserve(series.size() + 1);
    lines.append({ { s.date(), s.income(), s.spend(), s.balance() }, true, {}, std::nullopt });
    // Balance colours are settled here, line by line, whereas the text and divider colours are
    // read from the theme at each paint.
    const bool dark = AppTheme::current().isDark();
    for (const std::shared_ptr<TimeGroupStat> &entry : series) {
        const StatSet &set = entry->statSet;
        const double balance = set.jieYu();
        std::optional<qint64> dayTime;
        // Only real days can be tapped: the cast fails for months and years, and an average stands
        // for no single day.
        if (auto day = dynamic_cast<const DayStat *>(entry.get()); day && !entry->isAverage)
            dayTime = day->time;
        // A balance of exactly 0 takes the expense colour, since only values above 0 count as
        // income.
        lines.append({ { entryLabel(*entry), stat_display::tableAmount(set.totalIncome(), sign),
                           stat_display::tableAmount(set.totalSpend(), sign),
                           stat_display::tableBalance(balance, sign) },
            false, getBillColor(balance > 0 ? Bill::kTypeIncome : Bill::kTypeSpend, dark),
            dayTime });
    }
    lines_->setLines(std::move(lines));
}

int StatDetailTable::rowCount() const
{
    // Before the first setSeries there is not even a header, and the bare subtraction would give
    // -1.
    return std::max(0, int(lines_->lines().size()) - 1);
}

QStringList StatDetailTable::rowTexts(int row) const
{
    const QList<Lines::Line> &lines = lines_->lines();
    return row >= 0 && row + 1 < lines.size() ? lines[row + 1].texts : QStringList();
}

void StatDetailTable::tapRow(int row)
{
    const QList<Lines::Line> &lines = lines_->lines();
    // The bounds come before the access: 30 entries make 31 lines, so rows 0 to 29 pass.
    if (row < 0 || row + 1 >= lines.size() || !lines[row + 1].dayTime)
        return;
    // Calling an empty std::function would throw, so a table without a callback ignores the tap.
    if (onDay_)
        onDay_(*lines[row + 1].dayTime);
}

void StatDetailTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
}
