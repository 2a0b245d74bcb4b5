/*
 * Draws a DateFilterPanelState as chips and turns taps and picker answers into changes of that
 * state. The chips are not updated in place: after a change the panel calls rebuild(), and
 * buildContent creates them anew from the state. Ready periods and picked years or months run
 * through report(), which rebuilds and then tells the page. Start and end days only rebuild, and
 * reach the page once the Confirm chip is tapped. Pickers answer later, so their callbacks hold
 * the panel through a QPointer and drop the answer if it is gone.
 */
#include "gui/search/date_filter_panel.h"

#include "base/intl/s.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/option_item.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/compat_date_picker.h"
#include "gui/pickers/year_month_picker.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kDatePanelPadding = 12;
constexpr int kDateChipSpacing = 16;

} // namespace

// `session` is kept by reference, so it must outlive the panel.
DateFilterPanel::DateFilterPanel(
    const DateFilter &pageFilter, Callback callback, UserSession &session, QWidget *parent)
    : BaseFilterPanel(parent)
    , state_(pageFilter)
    , callback_(std::move(callback))
    , session_(session)
{
    setObjectName(QStringLiteral("dateFilterPanel"));
}

// A chip that is not in the map, or whose button has been destroyed, gives null.
FilterDatePeriodButton *DateFilterPanel::chip(DateFilterPanelState::Chip chip) const
{
    return chips_.value(chip);
}

QWidget *DateFilterPanel::buildContent()
{
    using Chip = DateFilterPanelState::Chip;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kDatePanelPadding, 0, kDatePanelPadding, kDatePanelPadding);
    column->setSpacing(8);
    const S &s = S::current();

    column->addWidget(new OptionGroup(s.bill_time(), {}, {}, 12));
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, kDateChipSpacing, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Drops the entries of an earlier build, so the map holds only buttons of this content.
    chips_.clear();
    for (Chip chip : DateFilterPanelState::chips()) {
        // Title and mark are read from the state once, here; a later change shows only after
        // another rebuild.
        auto *button = new FilterDatePeriodButton(
            state_.title(chip), [this, chip] { onChip(chip); }, state_.isSelected(chip));
        flow->addWidget(button);
        chips_.insert(chip, button);
    }
    column->addWidget(wrap);

    column->addWidget(new OptionGroup(s.date_title_custom(), {}, {}, 0));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    start_ = new FilterDatePeriodButton(
        state_.startTitle(),
        [this] {
            // The picker opens at midnight of the day the state proposes, and only the date of its
            // answer is used.
            showCupertinoDatePicker(this, QDateTime(state_.startPickerDay(), QTime(0, 0)),
                [panel = QPointer(this)](const QDateTime &picked) {
                    if (panel)
                        panel->startDayPicked(picked.date());
                });
        },
        state_.startSelected(), true);
    start_->setObjectName(QStringLiteral("dateStartChip"));
    end_ = new FilterDatePeriodButton(
        state_.endTitle(),
        [this] {
            showCupertinoDatePicker(this, QDateTime(state_.endPickerDay(), QTime(0, 0)),
                [panel = QPointer(this)](const QDateTime &picked) {
                    if (panel)
                        panel->endDayPicked(picked.date());
                });
        },
        state_.endSelected(), true);
    end_->setObjectName(QStringLiteral("dateEndChip"));
    row->addWidget(start_);
    row->addWidget(
        new ThemedLabel(QStringLiteral(" ~ "), [] { return AppTheme::current().bodyMedium; }));
    row->addWidget(end_);
    row->addStretch(1);
    // Reset first, since Confirm may be left out this time and the pointer could still lead to the
    // chip of an earlier build.
    confirm_ = nullptr;
    if (state_.showsConfirm()) {
        // confirm() is evaluated before report() starts, so the rebuild in there already draws the
        // confirmed state.
        confirm_ = new FilterConfirmChip(s.common_confirm(), [this] { report(state_.confirm()); });
        confirm_->setObjectName(QStringLiteral("dateConfirmChip"));
        row->addWidget(confirm_);
    }
    column->addLayout(row);
    return content;
}

// The two picker chips change nothing yet: they open a dialog, and the state changes when
// yearOrMonthPicked gets the answer.
void DateFilterPanel::onChip(DateFilterPanelState::Chip chip)
{
    using Chip = DateFilterPanelState::Chip;
    if (chip == Chip::YearPicker) {
        chooseYear();
        return;
    }
    if (chip == Chip::MonthPicker) {
        chooseMonth();
        return;
    }
    report(state_.choose(chip));
}

// Differs from chooseMonth only in the start value taken from the state; both answers arrive in
// yearOrMonthPicked.
void DateFilterPanel::chooseYear()
{
    auto *picker = buildChooseYearMonthPicker(
        state_.yearPickerStart(),
        [panel = QPointer(this)](const DateFilter &picked) {
            if (panel)
                panel->yearOrMonthPicked(picked);
        },
        session_);
    showSheet(this, picker, { .showAsDialog = true });
}

void DateFilterPanel::chooseMonth()
{
    auto *picker = buildChooseYearMonthPicker(
        state_.monthPickerStart(),
        [panel = QPointer(this)](const DateFilter &picked) {
            if (panel)
                panel->yearOrMonthPicked(picked);
        },
        session_);
    showSheet(this, picker, { .showAsDialog = true });
}

void DateFilterPanel::yearOrMonthPicked(const DateFilter &picked)
{
    report(state_.choosePicked(picked));
}

// The page is not told. The rebuild shows the new day and also adds or removes the Confirm chip,
// as showsConfirm() decides.
void DateFilterPanel::startDayPicked(QDate day)
{
    state_.pickStart(day);
    rebuild();
}

void DateFilterPanel::endDayPicked(QDate day)
{
    state_.pickEnd(day);
    rebuild();
}

// The rebuild comes first, so the callback runs when the chips already show the new state. An
// empty callback is skipped, because calling an empty std::function throws.
void DateFilterPanel::report(const DateFilter &filter)
{
    rebuild();
    if (callback_)
        callback_(filter);
}
