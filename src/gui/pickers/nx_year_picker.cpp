/*
 * Builds a scrolling grid of year cells between two dates and reports a date in the tapped year.
 * Two dates steer it: the selected one decides which cell is marked and where the grid scrolls,
 * the current one is what a tapped year is combined with. A tap only calls onChanged_; the mark
 * moves when the owner calls setSelectedDate().
 */
#include "gui/pickers/nx_year_picker.h"

#include "base/pickers/month_grid_model.h"
#include "base/utils/responsive.h"
#include "gui/kit/responsive_view.h"
#include "gui/pickers/nx_month_picker.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// An invalid current date is replaced by the selected one, so that a tap has a date to start from.
NXYearPicker::NXYearPicker(const QDate &firstDate, const QDate &lastDate, const QDate &currentDate,
    const QDate &selectedDate, std::function<void(const QDate &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , first_(firstDate)
    , last_(lastDate)
    , current_(currentDate.isValid() ? currentDate : selectedDate)
    , selected_(selectedDate)
    , onChanged_(std::move(onChanged))
{
    rowHeight_ = YearGridModel::rowHeight(Responsive::isSmallPhone(windowSizeOf(parent)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(YearGridModel::kSpacing, 0, YearGridModel::kSpacing, 0);
    grid->setHorizontalSpacing(YearGridModel::kSpacing);
    grid->setVerticalSpacing(0);
    const QList<int> years = YearGridModel::years(first_, last_);
    for (int i = 0; i < years.size(); ++i) {
        const int year = years[i];
        auto *cell = new NXDatePickerItemYearWidget(year == selected_.year(),
            YearGridModel::isDisabled(year, first_, last_), QString::number(year), [this, year] {
                if (onChanged_)
                    onChanged_(YearGridModel::chosenDate(year, current_));
            });
        // The holder's 4 above and 4 below bring the row back to rowHeight_, the unit used for the
        // widget's height and the scroll offset.
        cell->setFixedHeight(rowHeight_ - 8);
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 4, 0, 4);
        holderLayout->addWidget(cell);
        holder->setFixedHeight(rowHeight_);
        grid->addWidget(holder, i / YearGridModel::kColumns, i % YearGridModel::kColumns);
        cells_.append(cell);
    }
    // Rounds up to the number of rows filled, and the empty row after them takes the spare height.
    // With three columns, 10 years give 12 / 3 = 4, the row after rows 0 to 3. The 2 is the column
    // count less one and has to change along with it.
    grid->setRowStretch(static_cast<int>(years.size() + 2) / YearGridModel::kColumns, 1);
    scroll_->setWidget(content);
    layout->addWidget(scroll_);
    setFixedHeight(rowHeight_ * YearGridModel::kRowsShown);
}

int NXYearPicker::initialOffset() const
{
    return YearGridModel::initialOffset(first_, last_, selected_.year(), rowHeight_);
}

// The content is sized first because the scroll bar cuts values to a range taken from that size.
void NXYearPicker::jumpToSelected()
{
    scroll_->widget()->adjustSize();
    scroll_->verticalScrollBar()->setValue(initialOffset());
}

// Does not call onChanged_, and leaves current_ alone, so later taps still start from the same
// current date. A year outside the grid simply leaves no cell marked.
void NXYearPicker::setSelectedDate(const QDate &selected)
{
    selected_ = selected;
    for (NXDatePickerItemYearWidget *cell : cells_)
        cell->setSelected(cell->text().toInt() == selected_.year());
    jumpToSelected();
}

void NXYearPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every show, so a grid that was scrolled and hidden comes back at the selected year.
    jumpToSelected();
}
