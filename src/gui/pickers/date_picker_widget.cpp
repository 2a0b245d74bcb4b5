#include "gui/pickers/date_picker_widget.h"

#include "base/home/home_layout_rules.h"
#include "base/intl/s.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/responsive.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/pickers/compat_time_picker.h"
#include "gui/pickers/number_wheel.h"
#include "gui/pickers/nx_month_picker.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A button of the month bar: flat, shaded under the mouse, taking the second half of a double
// click only after a click of its own (a sheet above that the first click closed turns no page).
QToolButton *monthBarButton(const QString &objectName)
{
    auto *button = new QToolButton;
    guardOwnDoubleClicks(button);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QPushButton *headerButton(const QString &objectName)
{
    auto *button = new QPushButton;
    guardOwnDoubleClicks(button);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Return is the panel's Confirm wherever the keys are (keyPressEvent), also on Cancel,
    // which takes the focus first: a button within a dialog would otherwise click itself.
    button->setAutoDefault(false);
    return button;
}

} // namespace

DatePickerWidget::DatePickerWidget(Options options,
    std::function<void(const QDateTime &)> onConfirm, std::function<void()> onCancel,
    QWidget *parent)
    : QWidget(parent)
    , options_(std::move(options))
    , state_({ .initial = options_.initial,
          .timeEnabled = options_.timeEnabled,
          .earliest = options_.earliest,
          .latest = options_.latest })
    , onConfirm_(std::move(onConfirm))
    , onCancel_(std::move(onCancel))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: Cancel, title, Confirm.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    auto *cancel = headerButton(QStringLiteral("datePickerCancel"));
    auto *confirm = headerButton(QStringLiteral("datePickerConfirm"));
    cancelButton_ = cancel;
    confirmButton_ = confirm;
    title_ = new QLabel;
    title_->setAlignment(Qt::AlignCenter);
    header->addWidget(cancel);
    header->addWidget(title_, 1);
    header->addWidget(confirm);
    layout->addLayout(header);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (onConfirm_)
            onConfirm_(state_.currentValue());
    });

    // Body: the calendar under its month bar, the month grid or the time wheels.
    auto *bodyHolder = new QWidget;
    body_ = new QStackedLayout(bodyHolder);
    calendarPage_ = new QWidget;
    auto *calendarColumn = new QVBoxLayout(calendarPage_);
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    calendarColumn->setSpacing(0);
    // The month bar, in place of the calendar's own, which names the month in the toolkit's
    // words ("十二月 2026"): this one titles it as every other month title ("2026年12月").
    monthBar_ = new QWidget;
    monthBar_->setObjectName(QStringLiteral("datePickerMonthBar"));
    auto *monthRow = new QHBoxLayout(monthBar_);
    monthRow->setContentsMargins(4, 2, 4, 2);
    previousMonth_ = monthBarButton(QStringLiteral("datePickerPreviousMonth"));
    nextMonth_ = monthBarButton(QStringLiteral("datePickerNextMonth"));
    monthTitle_ = monthBarButton(QStringLiteral("datePickerMonthTitle"));
    monthTitle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The drop-down mark after the text.
    monthTitle_->setLayoutDirection(Qt::RightToLeft);
    monthRow->addWidget(previousMonth_);
    monthRow->addStretch(1);
    monthRow->addWidget(monthTitle_);
    monthRow->addStretch(1);
    monthRow->addWidget(nextMonth_);
    connect(
        previousMonth_, &QToolButton::clicked, this, [this] { calendar_->showPreviousMonth(); });
    connect(nextMonth_, &QToolButton::clicked, this, [this] { calendar_->showNextMonth(); });
    connect(monthTitle_, &QToolButton::clicked, this, [this] { showMonthGrid(); });
    calendarColumn->addWidget(monthBar_);
    calendar_ = new QCalendarWidget;
    calendar_->setNavigationBarVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setMinimumDate(state_.minDate().date());
    calendar_->setMaximumDate(state_.maxDate());
    calendar_->setSelectedDate(state_.currentValue().date());
    calendar_->setMinimumHeight(260);
    // Its day grid takes the second half of a double click only after a click of its own (as the
    // month bar's buttons do): a sheet above that the first click closed picks no day under it.
    if (auto *days = calendar_->findChild<QAbstractItemView *>())
        guardOwnDoubleClicks(days->viewport());
    connect(
        calendar_, &QCalendarWidget::clicked, this, [this](QDate day) { chooseCalendarDay(day); });
    connect(calendar_, &QCalendarWidget::activated, this,
        [this](QDate day) { chooseCalendarDay(day); });
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] {
        markDaysOutOfRange();
        showMonthTitle();
    });
    calendarColumn->addWidget(calendar_, 1);
    body_->addWidget(calendarPage_);
    timeHolder_ = new QWidget;
    auto *timeLayout = new QVBoxLayout(timeHolder_);
    timeLayout->setContentsMargins(16, 8, 16, 8);
    body_->addWidget(timeHolder_);
    layout->addWidget(bodyHolder, 1);

    if (options_.quickRow) {
        quickRow_ = new QWidget;
        auto *row = new QHBoxLayout(quickRow_);
        row->setContentsMargins(8, 8, 8, 24);
        row->setSpacing(4);
        // The chips ask for some room around them and give it up when the dialog is narrow.
        const auto gap = [row] {
            row->addSpacerItem(
                new QSpacerItem(16, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        };
        gap();
        for (int back = 0; back < 3; ++back) {
            if (!state_.showsQuickDay(back))
                continue;
            quick_[back] = new NXChoiceChip(QString(), [this, back] { chooseQuick(back); }, {});
            row->addWidget(quick_[back]);
            gap();
        }
        if (options_.timeEnabled) {
            modeChip_ = new NXChoiceChip(QString(),
                [this] {
                    state_.toggleMode();
                    rebuild();
                },
                {});
            row->addWidget(modeChip_);
            gap();
        }
        layout->addWidget(quickRow_);
    }
    retranslate();
    rebuild();
}

NXChoiceChip *DatePickerWidget::quickChip(int daysBack) const
{
    return daysBack >= 0 && daysBack < 3 ? quick_[daysBack] : nullptr;
}

QString DatePickerWidget::titleText() const
{
    return state_.titleText(options_.title);
}

void DatePickerWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape in the month grid goes back to the calendar; the panel stays.
    if (event->key() == Qt::Key_Escape && monthGrid_) {
        event->accept();
        closeMonthGrid();
        calendar_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat()) {
        event->accept();
        // In the month grid Return picks the month (or year) that holds the keys.
        if (monthGrid_) {
            auto *cell = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            if (cell && monthGrid_->isAncestorOf(cell))
                cell->click();
            return;
        }
        if (onConfirm_)
            onConfirm_(state_.currentValue());
        return;
    }
    QWidget::keyPressEvent(event);
}

void DatePickerWidget::chooseQuick(int daysBack)
{
    afterChoice(state_.chooseQuickDay(daysBack));
}

void DatePickerWidget::chooseCalendarDay(const QDate &day)
{
    afterChoice(state_.chooseCalendarDay(day));
}

void DatePickerWidget::afterChoice(bool confirm)
{
    if (confirm) {
        rebuild();
        if (onConfirm_)
            onConfirm_(state_.currentValue());
        return;
    }
    rebuild();
}

void DatePickerWidget::rebuild()
{
    const bool timeMode = state_.mode() == DatePickerState::Mode::Time;
    if (timeMode) {
        // A new time picker at the picked value each time the time mode opens.
        delete timePicker_;
        timePicker_ = new CompatTimePicker(
            state_.currentValue(),
            [this](const QDateTime &date) {
                state_.timeChanged(date);
                rebuild();
            },
            [this] {
                if (onConfirm_)
                    onConfirm_(state_.currentValue());
            });
        timeHolder_->layout()->addWidget(timePicker_);
        body_->setCurrentWidget(timeHolder_);
        timePicker_->hourWheel()->setFocus(Qt::OtherFocusReason);
    } else {
        if (timePicker_) {
            timePicker_->deleteLater();
            timePicker_ = nullptr;
        }
        calendar_->setSelectedDate(state_.currentValue().date());
        closeMonthGrid();
    }
    title_->setText(titleText());
    if (modeChip_)
        modeChip_->setText(state_.modeChipText());
    for (int back = 0; back < 3; ++back) {
        if (quick_[back])
            quick_[back]->setMarked(state_.isQuickDayMarked(back));
    }
    updateGeometry();
}

QString DatePickerWidget::monthTitleText() const
{
    return monthTitle_->text();
}

void DatePickerWidget::showMonthTitle()
{
    const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
    monthTitle_->setText(DateTimeExtension::formattedMonth(first));
    const QDate min = calendar_->minimumDate();
    const QDate max = calendar_->maximumDate();
    previousMonth_->setEnabled(first > QDate(min.year(), min.month(), 1));
    nextMonth_->setEnabled(first < QDate(max.year(), max.month(), 1));
}

void DatePickerWidget::showMonthGrid()
{
    // The months of the years the calendar allows; a month picked turns the calendar to it.
    delete monthGrid_;
    monthGrid_ = new NXMonthPicker(
        calendar_->minimumDate().year(), calendar_->maximumDate().year(), calendar_->yearShown(),
        calendar_->monthShown(),
        [this](const DateFilter &picked) {
            const QDate min = calendar_->minimumDate();
            const QDate max = calendar_->maximumDate();
            QDate first(picked.year(), picked.month(), 1);
            first = std::clamp(
                first, QDate(min.year(), min.month(), 1), QDate(max.year(), max.month(), 1));
            calendar_->setCurrentPage(first.year(), first.month());
            closeMonthGrid();
            calendar_->setFocus(Qt::OtherFocusReason);
        },
        this); // laid out for this window's size
    body_->addWidget(monthGrid_);
    body_->setCurrentWidget(monthGrid_);
    if (auto *shown = monthGrid_->monthCells().value(calendar_->monthShown() - 1))
        shown->setFocus(Qt::OtherFocusReason);
}

void DatePickerWidget::closeMonthGrid()
{
    body_->setCurrentWidget(calendarPage_);
    if (monthGrid_) {
        monthGrid_->hide();
        monthGrid_->deleteLater();
        monthGrid_ = nullptr;
    }
}

void DatePickerWidget::retranslate()
{
    const S &s = S::current();
    static_cast<QPushButton *>(cancelButton_)->setText(s.common_cancel());
    static_cast<QPushButton *>(confirmButton_)->setText(s.common_confirm());
    previousMonth_->setToolTip(s.date_previous_month());
    nextMonth_->setToolTip(s.date_next_month());
    monthTitle_->setToolTip(s.date_choose_month());
    const ThemeData &theme = AppTheme::current();
    TextStyle cancelStyle = theme.bodyLarge;
    cancelStyle.weight = QFont::Bold;
    cancelStyle.color = theme.hintColor;
    styleText(cancelButton_, cancelStyle);
    TextStyle confirmStyle = theme.bodyLarge;
    confirmStyle.weight = QFont::Bold;
    styleText(confirmButton_, confirmStyle);
    TextStyle titleStyle = theme.titleLarge;
    titleStyle.pixelSize = 18;
    styleText(title_, titleStyle);
    title_->setText(titleText());
    // Widgets keep the locale they were made with: the calendar is handed the display language,
    // so its month and day names follow it. (A calendar made in a window of another locale also
    // highlighted the day next to the picked one: its grid took the week's first day from the
    // default locale, its selection from its own.) A new locale brings its own first day of the
    // week: the week starts again as on the home calendar.
    if (calendar_->locale() != QLocale())
        calendar_->setLocale(QLocale());
    calendar_->setFirstDayOfWeek(Qt::DayOfWeek(HomeLayoutRules::kCalendarWeekStart));
    styleCalendar();
    showMonthTitle();
    const bool smallPhone = Responsive::isSmallPhone(windowSizeOf(this));
    const QString texts[3] = {
        smallPhone ? s.date_today_short() : s.date_today(),
        smallPhone ? s.date_yesterday_short() : s.date_yesterday(),
        smallPhone ? s.date_qiantian_short() : s.date_qiantian(),
    };
    for (int i = 0; i < 3; ++i) {
        if (quick_[i])
            quick_[i]->setText(texts[i]);
    }
    if (modeChip_)
        modeChip_->setText(state_.modeChipText());
}

void DatePickerWidget::styleCalendar()
{
    // The calendar in the theme's colours, the chosen day in the accent colour; weekends look
    // like other days.
    const ThemeData &theme = AppTheme::current();
    const QString accent = theme.colorScheme.secondary.name();
    const QString text = theme.textMain.name();
    const QString hint = theme.hintColor.name();
    // The month buttons shaded under the mouse as the icon buttons are (without a hover rule of
    // its own a transparent tool button was painted black there).
    QColor hover = theme.textMain;
    hover.setAlphaF(0.07);
    QColor pressed = theme.textMain;
    pressed.setAlphaF(0.14);
    const auto rgba = [](const QColor &c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(QString::number(c.alphaF(), 'f', 3));
    };
    // Its backgrounds are left to the route it is shown in (the surface of a sheet, the lighter
    // background of a dark dialog): a colour of its own drew a darker band across a dark dialog.
    const QString sheet = QStringLiteral(
        "QCalendarWidget, QCalendarWidget QWidget { background: %1; }"
        "QCalendarWidget QAbstractItemView { background: %1; color: %2; outline: 0;"
        " selection-background-color: %3; selection-color: white; }"
        "QCalendarWidget QAbstractItemView:disabled { color: %4; }")
                              .arg(QStringLiteral("transparent"), text, accent, hint);
    if (calendar_->styleSheet() != sheet)
        calendar_->setStyleSheet(sheet);
    const QString barSheet = QStringLiteral(
        "QWidget#datePickerMonthBar { background: transparent; }"
        "QWidget#datePickerMonthBar QToolButton { color: %1; background: transparent;"
        " font-weight: bold; qproperty-iconSize: 20px 20px; padding: 4px; border: none;"
        " border-radius: 6px; }"
        "QWidget#datePickerMonthBar QToolButton:hover { background: %2; }"
        "QWidget#datePickerMonthBar QToolButton:pressed { background: %3; }")
                                 .arg(text, rgba(hover), rgba(pressed));
    if (monthBar_->styleSheet() != barSheet)
        monthBar_->setStyleSheet(barSheet);
    // An empty format replaces the calendar's red weekends: their days take the text colour as
    // the others do, and their names in the header keep the header's colour (a colour given here
    // would paint the header's Saturday and Sunday too).
    // The days' cells take no background of their own either.
    QTextCharFormat day;
    day.setBackground(Qt::transparent);
    for (int weekday = Qt::Monday; weekday <= Qt::Sunday; ++weekday)
        calendar_->setWeekdayTextFormat(Qt::DayOfWeek(weekday), day);
    markDaysOutOfRange();
    QTextCharFormat header;
    header.setForeground(theme.hintColor);
    header.setBackground(Qt::transparent);
    calendar_->setHeaderTextFormat(header);
    previousMonth_->setIcon(Icons::icon(Icons::kChevronLeft, theme.textMain, hint));
    nextMonth_->setIcon(Icons::icon(Icons::kChevronRight, theme.textMain, hint));
    monthTitle_->setIcon(Icons::icon(Icons::kArrowDropDown, theme.hintColor));
}

void DatePickerWidget::markDaysOutOfRange()
{
    // The calendar refuses a tap on a day before its minimum or after its maximum but draws it
    // like the others: the days of the page shown that cannot be picked take the hint colour.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat()); // forgets the last page's
    QTextCharFormat outside;
    outside.setForeground(AppTheme::current().hintColor);
    const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
    // The grid shows six weeks around the month.
    for (QDate day = first.addDays(-7); day <= first.addDays(42); day = day.addDays(1)) {
        if (day < calendar_->minimumDate() || day > calendar_->maximumDate())
            calendar_->setDateTextFormat(day, outside);
    }
}

void DatePickerWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

void DatePickerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    retranslate();
}
