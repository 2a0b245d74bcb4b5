/*
 * Lets the user choose a month, a year or all time, with a body that follows the mode held in
 * state_. The optional section on top steps its own copy of the book's configuration and passes
 * each result to state_, after which the body is rebuilt for the new mode. The three bodies all
 * end in report(), which closes the sheet, calls the handler and then saves a changed display
 * mode.
 */
#include "gui/pickers/year_month_picker.h"

#include "base/book/book_display_mode.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/utils/clock.h"
#include "base/utils/when_done.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/nx_month_picker.h"
#include "gui/pickers/nx_year_picker.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A compact row: a title at the start, a value and a right arrow at the end; a
// tap runs the handler.
class RangeRow : public QWidget
{
public:
    RangeRow(QLabel *title, QLabel *value, std::function<void()> onTap)
        : onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(48);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 8, 0);
        row->addWidget(title);
        row->addStretch();
        row->addWidget(value);
        auto *arrow = new ThemedGlyph(
            Icons::kChevronRight, 20, [] { return AppTheme::current().textMain; }, this);
        arrow->setObjectName(QStringLiteral("rangeRowArrow"));
        row->addWidget(arrow);
    }

protected:
    // The release point is in the row's own coordinates, so pressing the row and letting go
    // outside it cancels the tap.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

// config_ is a copy of the current book's configuration. Taps change this copy, so the session's
// book keeps its mode until a choice is reported and saved.
MonthPickerRangeLayout::MonthPickerRangeLayout(
    UserSession &session, std::function<void(const BookConfig &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , onChanged_(std::move(onChanged))
    , config_(session.currentBook().config)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto body = [] { return AppTheme::current().bodyMedium; };
    const auto small = [] { return AppTheme::current().bodySmall; };
    modeTitle_ = new ThemedLabel(QString(), body);
    modeValue_ = new ThemedLabel(QString(), small);
    modeRow_ = new RangeRow(modeTitle_, modeValue_, [this] { step(); });
    layout->addWidget(divideWidget(modeRow_));
    startDayTitle_ = new ThemedLabel(QString(), body);
    startDayValue_ = new ThemedLabel(QString(), small);
    startDayRow_ = new RangeRow(startDayTitle_, startDayValue_, [this] {
        // The id is copied before the route closes, so opening the editor needs nothing from this
        // widget once its sheet is going away.
        const qint64 bookId = session_.currentBookId();
        closeRoute(this);
        openPage(BookSubmitArgs { .editBook = bookId });
    });
    // refresh() shows and hides this holder rather than the bare row, so that whatever
    // divideWidget() puts around the row goes with it.
    startDayHolder_ = divideWidget(startDayRow_);
    layout->addWidget(startDayHolder_);
    refresh();
}

QString MonthPickerRangeLayout::modeText() const
{
    return modeValue_->text();
}

void MonthPickerRangeLayout::step()
{
    // config_ must change before refresh(), which reads the labels from it. The listener comes
    // last and gets the stepped configuration; nothing is saved at this point.
    config_ = BookDisplayMode::step(config_);
    refresh();
    if (onChanged_)
        onChanged_(*config_);
}

void MonthPickerRangeLayout::refresh()
{
    const S &s = S::current();
    modeTitle_->setText(s.book_display_mode());
    modeValue_->setText(BookDisplayMode::name(config_));
    startDayTitle_->setText(s.book_range_title());
    startDayValue_->setText(BookDisplayMode::startDayText(config_));
    startDayHolder_->setVisible(BookDisplayMode::isMonthly(config_));
}

void MonthPickerRangeLayout::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// A maxYear below 1 falls back to the default: -1 gives defaultMaxYear(), while 2030 stays 2030.
NXYearMonthPicker::NXYearMonthPicker(const DateFilter &current,
    std::function<void(const DateFilter &)> onChoice, Options options, UserSession &session,
    QWidget *parent)
    : QWidget(parent)
    , state_(current)
    , onChoice_(std::move(onChoice))
    , session_(session)
    , maxYear_(options.maxYear >= 1 ? options.maxYear : YearMonthPickerState::defaultMaxYear())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (options.showRangeConfig) {
        // state_ has to take the configuration before rebuildBody(), which reads the mode and the
        // filter from it.
        range_ = new MonthPickerRangeLayout(session, [this](const BookConfig &config) {
            state_.onRangeConfig(config);
            rebuildBody();
        });
        layout->addWidget(range_);
    }
    // The body has a layout of its own, so it can be swapped without disturbing the section above
    // it.
    bodyLayout_ = new QVBoxLayout;
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bodyLayout_);
    rebuildBody();
}

void NXYearMonthPicker::rebuildBody()
{
    // There is no body on the first call. Later the old one is hidden at once, because
    // deleteLater() leaves it alive until the event loop runs and it would otherwise be laid out
    // next to its successor.
    if (body_) {
        body_->hide();
        body_->deleteLater();
    }
    // These pointed into the old body. The switch sets just the one that belongs to the new mode,
    // so the accessors of the other modes return null.
    monthPicker_ = nullptr;
    yearPicker_ = nullptr;
    allConfirm_ = nullptr;
    const DateFilter &filter = state_.curDateFilter();
    switch (state_.mode()) {
    case YearMonthPickerState::Mode::Month:
        body_ = monthPicker_ = new NXMonthPicker(
            YearMonthPickerState::kFirstYear, maxYear_, filter.year(), filter.month(),
            [this](const DateFilter &month) { report(state_.chooseMonth(month)); }, this);
        break;
    case YearMonthPickerState::Mode::Year: {
        // A filter without a year (below 1) preselects the current one: year 0 during 2025 gives 1
        // January 2025. Month and day only complete the QDate, as chooseYear() receives the year
        // alone.
        const QDate selected(filter.year() >= 1 ? filter.year() : Clock::now().date().year(), 1, 1);
        body_ = yearPicker_ = new NXYearPicker(
            QDate(YearMonthPickerState::kFirstYear, 1, 1), QDate(maxYear_, 1, 1), QDate(), selected,
            [this](const QDate &date) { report(state_.chooseYear(date.year())); }, this);
        break;
    }
    case YearMonthPickerState::Mode::All: {
        body_ = new QWidget(this);
        auto *column = new QVBoxLayout(body_);
        column->setContentsMargins(32, 64, 32, 64);
        column->setSpacing(0);
        auto *tip = new ThemedLabel(S::current().book_display_mode_all_guide(),
            [] { return AppTheme::current().bodyMedium; });
        tip->setWordWrap(true);
        tip->setAlignment(Qt::AlignCenter);
        column->addWidget(tip);
        column->addSpacing(24);
        auto *confirm = new QPushButton(S::current().common_confirm());
        guardOwnDoubleClicks(confirm);
        confirm->setObjectName(QStringLiteral("outlinedButton"));
        confirm->setMinimumHeight(40);
        connect(confirm, &QPushButton::clicked, this, [this] { report(state_.chooseAll()); });
        column->addWidget(confirm);
        allConfirm_ = confirm;
        break;
    }
    }
    bodyLayout_->addWidget(body_);
    // The bodies differ in size, so the surrounding layout is told to ask for the size hint again.
    updateGeometry();
}

void NXYearMonthPicker::report(const DateFilter &filter)
{
    // The sheet closes first; the handler and the save must not touch this
    // chooser any more.
    const auto handler = onChoice_;
    // Whether to save, and what, is read from state_ before the sheet closes. A mode that was
    // stepped without choosing a period never reaches this method, so it is not saved here.
    const bool save = state_.configChanged();
    const std::optional<BookConfig> picked = state_.pickedConfig();
    closeRoute(this);
    if (handler)
        handler(filter);
    // The application object is the context because the chooser may be gone when the save ends.
    // The outcome is dropped, so a failed save gets no message from here.
    if (save && picked)
        whenDone(BookDisplayMode::saveForCurrentBook(*picked, session_), qApp,
            [](BookDisplayMode::SaveOutcome) {});
}

// The picker is created without a parent, so the caller has to put it in a sheet or otherwise take
// ownership.
NXYearMonthPicker *buildChooseYearMonthPicker(const DateFilter &current,
    std::function<void(const DateFilter &)> onChoice, UserSession &session, int maxYear,
    bool showRangeConfig)
{
    return new NXYearMonthPicker(current, std::move(onChoice),
        { .maxYear = maxYear, .showRangeConfig = showRangeConfig }, session);
}
