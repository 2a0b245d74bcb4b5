/*
 * Lets the user choose how often a task repeats, and keeps the choice in a RepeatPickerState that
 * the widgets only display. A tap on a chip changes the state and then calls refresh(), which
 * marks the kind chips, sets the hints and builds a new chooser for the current kind. The wheels
 * write to the state without a rebuild, so they stay in place while they are turned. onConfirm()
 * asks the state for the result and passes it on once the sheet is closed.
 */
#include "gui/cycle/repeat_task_repeat_picker.h"

#include "base/intl/s.h"
#include "base/texts/week_names.h"
#include "base/utils/responsive.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/number_wheel.h"
#include "gui/theme/app_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGap = 12;

// A kind that matches none of the four comparisons gets the "by step" label, so a kind added to
// RepeatPickerState::kinds() needs its own branch here.
QString kindLabel(const QString &type)
{
    const S &s = S::current();
    if (type == "day"_L1)
        return s.repeattask_repeat_day();
    if (type == "week"_L1)
        return s.repeattask_repeat_week();
    if (type == "month"_L1)
        return s.repeattask_repeat_month();
    if (type == "year"_L1)
        return s.repeattask_repeat_year();
    return s.repeattask_repeat_bystep();
}

QLabel *smallHint()
{
    auto *label = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
    label->setWordWrap(true);
    return label;
}

} // namespace

RepeatTaskRepeatPicker::RepeatTaskRepeatPicker(
    const std::optional<RepeatConfig> &rule, OnResult onResult, QWidget *parent)
    : QWidget(parent)
    , state_(rule)
    , onResult_(std::move(onResult))
{
    const S &s = S::current();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new SheetTitleWidget(s.repeattask_repeat(), QString(),
        { ActionItem { .onPressed = [this] { onConfirm(); }, .text = s.common_confirm() } }));

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kGap, kGap, kGap, kGap);
    column->setSpacing(8);

    auto *kinds = new QWidget;
    auto *flow = new FlowLayout(kinds, 8, 8);
    // The chips are kept in the order of kinds(), because refresh() pairs chip and kind by index
    // alone.
    for (const QString &type : RepeatPickerState::kinds()) {
        auto *chip = new NXChoiceChip(kindLabel(type), [this, type] { chooseKind(type); },
            { .filled = true, .radius = 4, .fontSize = 14 });
        flow->addWidget(chip);
        kindChips_ << chip;
    }
    column->addWidget(kinds);
    hint_ = smallHint();
    column->addWidget(hint_);
    // A layout of its own keeps the chooser's place between the two hints, so refresh() can put in
    // a new one without looking for the position.
    chooserHolder_ = new QVBoxLayout;
    column->addLayout(chooserHolder_);
    hint2_ = smallHint();
    column->addWidget(hint2_);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // Has to come last: refresh() uses the kind chips, both hints and the chooser's layout, and it
    // builds the first chooser from the rule passed in.
    refresh();
}

// A fixed preferred size, independent of the chooser shown, so changing the kind does not change
// what the sheet asks for; longer content scrolls.
QSize RepeatTaskRepeatPicker::sizeHint() const
{
    return { 420, 560 };
}

void RepeatTaskRepeatPicker::chooseKind(const QString &type)
{
    state_.setType(type);
    refresh();
}

void RepeatTaskRepeatPicker::refresh()
{
    const QStringList kinds = RepeatPickerState::kinds();
    for (int i = 0; i < kindChips_.size(); ++i)
        kindChips_[i]->setMarked(kinds[i] == state_.type());
    hint_->setText(RepeatPickerState::hintOf(state_.type()));
    // Only the monthly kind has a second hint; for the others the text is emptied, so that it does
    // not linger after a change of kind.
    hint2_->setText(
        state_.type() == "month"_L1 ? S::current().repeattask_repeat_month_hint2() : QString());
    // These refer to widgets inside the chooser being replaced. They are emptied first, and the
    // build method of the current kind sets just its own again, so the accessors give null or an
    // empty list for the rest.
    valueChips_.clear();
    monthWheel_ = dayWheel_ = stepWheel_ = nullptr;
    add_ = nullptr;
    delete chooser_;
    chooser_ = buildChooser();
    chooserHolder_->addWidget(chooser_);
}

// Gives a widget for any kind, even one with nothing to choose, so refresh() can add the result
// without a null check.
QWidget *RepeatTaskRepeatPicker::buildChooser()
{
    const QString &type = state_.type();
    if (type == "week"_L1)
        return buildWeek();
    if (type == "month"_L1)
        return buildMonth();
    if (type == "year"_L1)
        return buildYear();
    if (type == "bystep"_L1)
        return buildStep();
    // "day": nothing to choose; an empty chip holds the place.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto *chip = new NXChoiceChip(QString(), {}, {});
    chip->setEnabled(false);
    row->addWidget(chip);
    row->addStretch(1);
    return holder;
}

QWidget *RepeatTaskRepeatPicker::buildWeek()
{
    // Monday first, in the display language.
    const QStringList names = getWeeks();
    auto *holder = new QWidget;
    auto *flow = new FlowLayout(holder, 8, 8);
    // Weekdays are numbered from 1 for Monday, one more than the index: the chip at i = 2 is
    // Wednesday and toggles day 3. Selection is looked up by the number as text, here "3".
    for (int i = 0; i < names.size(); ++i) {
        auto *chip = new NXChoiceChip(names[i],
            [this, i] {
                state_.toggleWeekDay(i + 1);
                refresh();
            },
            { .radius = 4 });
        chip->setMarked(state_.isSelected(QString::number(i + 1)));
        flow->addWidget(chip);
        valueChips_ << chip;
    }
    return holder;
}

QWidget *RepeatTaskRepeatPicker::buildMonth()
{
    auto *holder = new QWidget;
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const bool landscape = Responsive::isLandscape(window() ? QSizeF(window()->size()) : QSizeF());
    const int cellHeight = landscape ? 28 : 40;
    for (int i = 0; i < 32; ++i) {
        // Days 1 to 31 stand for themselves and 32 for the end of the month. The cell follows from
        // the index: day 15 has i = 14 and sits in row 2, column 0; day 32 has i = 31, sits in row
        // 4, column 3 and spans the 4 columns that are left.
        const int day = i + 1;
        const QString label = day == 32 ? S::current().last_date_of_month() : QString::number(day);
        auto *chip = new NXChoiceChip(label,
            [this, day] {
                state_.toggleMonthDay(day);
                refresh();
            },
            { .radius = 4, .paddingH = 2, .height = cellHeight, .fontSize = 13 });
        chip->setMarked(state_.isSelected(QString::number(day)));
        // "End of month" spans the rest of its row, so its longer text widens no day column.
        if (day == 32)
            grid->addWidget(chip, i / 7, i % 7, 1, 7 - i % 7);
        else
            grid->addWidget(chip, i / 7, i % 7);
        valueChips_ << chip;
    }
    // Equal stretch keeps the seven columns the same width, whatever their labels need.
    for (int column = 0; column < 7; ++column)
        grid->setColumnStretch(column, 1);
    return holder;
}

QWidget *RepeatTaskRepeatPicker::buildYear()
{
    const S &s = S::current();
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    const QStringList dates = state_.values().value_or(QStringList());
    // Without dates no grid is added, so the wheels start at the top with no gap above them.
    if (!dates.isEmpty()) {
        auto *grid = new QGridLayout;
        grid->setSpacing(kGap);
        for (int i = 0; i < dates.size(); ++i) {
            // The handler removes the date by its value, not by its position, and the spaces
            // around the label are not part of that value. Four chips make a row: the sixth date,
            // i = 5, sits in row 1, column 1.
            const QString value = dates[i];
            auto *chip = new NXChoiceChip(u"    "_s + value + u"    "_s,
                [this, value] {
                    state_.removeYearDate(value);
                    refresh();
                },
                { .radius = 4 });
            chip->setMarked(true);
            grid->addWidget(chip, i / 4, i % 4);
            valueChips_ << chip;
        }
        column->addLayout(grid);
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kGap, 0, kGap, 0);
    row->setSpacing(4);
    monthWheel_ = new NumberWheel(1, 12, state_.yearMonth());
    monthWheel_->setLabel([](int v) { return QString::number(v); });
    monthWheel_->setFixedHeight(120);
    dayWheel_ = new NumberWheel(1, state_.daysInYearMonth(), state_.yearDay());
    dayWheel_->setLabel([](int v) { return QString::number(v); });
    dayWheel_->setFixedHeight(120);
    connect(monthWheel_, &NumberWheel::valueChanged, this, [this](int month) {
        // The state takes the month first, since the number of days and the day shown are both
        // read back from it. The range is set before the value, so that the day is placed within
        // the limits of the new month.
        state_.setYearMonth(month);
        dayWheel_->setRange(1, state_.daysInYearMonth());
        dayWheel_->setValue(state_.yearDay());
    });
    connect(
        dayWheel_, &NumberWheel::valueChanged, this, [this](int day) { state_.setYearDay(day); });
    const auto unit = [](const QString &text) {
        return new ThemedLabel(text, [] { return AppTheme::current().bodyMedium; });
    };
    row->addWidget(monthWheel_, 1);
    row->addWidget(unit(s.repeat_task_value_format_month()));
    row->addWidget(dayWheel_, 1);
    row->addWidget(unit(s.repeat_task_value_format_day()));
    row->addSpacing(kGap);
    TextStyle bold = AppTheme::current().bodyMedium;
    bold.weight = QFont::Bold;
    add_ = ListSheetActionButton::create(ActionItem { .borderless = true,
        .highlight = true,
        .onPressed = [this] { addYearDate(); },
        .text = s.common_add_with_plus(),
        .textStyle = bold });
    row->addWidget(add_);
    column->addLayout(row);
    return holder;
}

void RepeatTaskRepeatPicker::addYearDate()
{
    // Turning the wheels adds nothing by itself; the date they show becomes a chip here. When the
    // state reports false, the chooser stays as it is.
    if (state_.addYearDate())
        refresh();
}

QWidget *RepeatTaskRepeatPicker::buildStep()
{
    const S &s = S::current();
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    const auto hintText = [](const QString &text) {
        return new ThemedLabel(text, [] {
            TextStyle style = AppTheme::current().bodySmall;
            style.pixelSize = 14;
            return style;
        });
    };
    // The wheel starts at 1, so a step of 0 cannot be chosen, and it ends at the limit the state
    // defines. Each turn is stored at once, so confirming has nothing to read from the wheel.
    stepWheel_ = new NumberWheel(1, RepeatPickerState::kMaxStep, state_.step());
    stepWheel_->setLabel([](int v) { return QString::number(v); });
    stepWheel_->setFixedSize(120, 120);
    connect(
        stepWheel_, &NumberWheel::valueChanged, this, [this](int step) { state_.setStep(step); });
    row->addStretch(1);
    row->addWidget(hintText(s.repeattask_repeat_bystep_prefix()));
    row->addStretch(1);
    row->addWidget(stepWheel_);
    row->addStretch(1);
    row->addWidget(hintText(s.register_day_suffix()));
    row->addStretch(1);
    return holder;
}

void RepeatTaskRepeatPicker::onConfirm()
{
    // Without a result the sheet stays open and the callback is not run, so the user can go on
    // choosing.
    const std::optional<RepeatPickerState::Result> result = state_.confirm();
    if (!result)
        return;
    // The callback is copied to a local first, because closing the route may delete this sheet and
    // its members. After closeRoute() only locals are used.
    const OnResult onResult = onResult_;
    closeRoute(this, true);
    if (onResult)
        onResult(result->type, result->values);
}
