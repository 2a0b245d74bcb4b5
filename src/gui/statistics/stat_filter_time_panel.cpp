/*
 * Shows a period card whose rules live in a state object: taps on chips go to that state, and its
 * signals, with those of the column's date, bring the result back through showPresets() and
 * showCustom(). The card keeps no copy of the chosen period, so texts and marks are worked out
 * again from the state at each refresh. A language change takes the same path, through
 * retranslate().
 */
#include "gui/statistics/stat_filter_time_panel.h"

#include "base/intl/s.h"
#include "base/statistics/stat_filter_column.h"
#include "base/statistics/stat_filter_time_panel_state.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/themed_label.h"
#include "gui/pickers/compat_date_picker.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A bold heading of the card, in the colours of the theme in use (also after a switch).
QLabel *timePanelHeading()
{
    return new ThemedLabel(QString(), [] {
        TextStyle style = AppTheme::current().titleMedium;
        style.weight = QFont::Bold;
        return style;
    });
}

// The start and end chips pass true, since unmarked they show a placeholder instead of a date.
NXChoiceChip::Style timePanelChipStyle(bool hintWhenUnmarked = false)
{
    NXChoiceChip::Style style;
    style.bordered = true;
    style.height = 30;
    style.fontSize = 13;
    style.hintWhenUnmarked = hintWhenUnmarked;
    return style;
}

} // namespace

StatFilterTimePanel::StatFilterTimePanel(
    StatFilterColumnState &column, const std::optional<DateFilter> &initial, QWidget *parent)
    : QWidget(parent)
    , state_(new StatFilterTimePanelState(column, initial, this))
    , rangeTitle_(timePanelHeading())
    , customTitle_(timePanelHeading())
    , start_(new NXChoiceChip(
          QString(), [this] { pickDate(true); }, timePanelChipStyle(true)))
    , end_(new NXChoiceChip(
          QString(), [this] { pickDate(false); }, timePanelChipStyle(true)))
    , confirm_(new NXChoiceChip(QString(), [this] { state_->confirmCustom(); },
          { .filled = true, .height = 30, .fontSize = 13 }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(rangeTitle_);
    auto *chips = new FlowLayout(nullptr, 16, 8);
    const QList<StatPeriodPreset> presets = StatFilterTimePanelState::presets(Clock::now().date());
    for (const StatPeriodPreset &preset : presets) {
        // The filter is copied into the handler, because the list of presets lasts only until the
        // constructor returns.
        auto *chip = new NXChoiceChip(
            preset.label, [this, filter = preset.filter] { state_->choosePreset(filter); },
            timePanelChipStyle());
        chips->addWidget(chip);
        presets_.append(chip);
    }
    layout->addLayout(chips);
    layout->addSpacing(4);
    layout->addWidget(buildDivider(1));
    layout->addSpacing(4);
    layout->addWidget(customTitle_);
    // The start with its tilde, the end and Confirm flow onto a second row in a narrow column,
    // rather than push the column wider than its room.
    auto *from = new QWidget;
    auto *fromRow = new QHBoxLayout(from);
    fromRow->setContentsMargins(0, 0, 0, 0);
    fromRow->setSpacing(4);
    fromRow->addWidget(start_);
    auto *tilde
        = new ThemedLabel(QStringLiteral("~"), [] { return AppTheme::current().bodyMedium; });
    fromRow->addWidget(tilde);
    auto *row = new FlowLayout(nullptr, 4, 8);
    row->addWidget(from);
    row->addWidget(end_);
    confirm_->setMarked(true);
    row->addWidget(confirm_);
    layout->addLayout(row);

    // A new custom range redoes the preset marks as well, while a change of the column's date
    // leaves the custom chips as they are.
    connect(&column.panelDate, &StateHolderBase::changed, this, [this] { showPresets(); });
    connect(&state_->custom, &StateHolderBase::changed, this, [this] {
        showPresets();
        showCustom();
    });
    // The headings and the custom chips are made with empty texts, which this call fills in; it
    // comes after the loop because showPresets() walks presets_.
    retranslate();
}

void StatFilterTimePanel::pickDate(bool isStart)
{
    const std::optional<DateFilter> &range = state_->custom.get();
    // The empty optional in the last branch makes the whole expression a temporary, which the
    // const reference keeps alive until the function ends. With a start of 3 March and no end, a
    // tap on the end chip finds it empty and the dialog opens at the current time.
    const std::optional<QDateTime> &current
        = range ? (isStart ? range->start() : range->end()) : std::optional<QDateTime>();
    // The dialog may outlive the card (a window closed under it).
    const QPointer<StatFilterTimePanel> self(this);
    showCupertinoDatePicker(
        this, current ? *current : Clock::now(), [self, isStart](const QDateTime &picked) {
            if (self)
                self->state_->checkCustomFilter(picked.date(), isStart);
        });
}

void StatFilterTimePanel::showPresets()
{
    const QList<StatPeriodPreset> presets = StatFilterTimePanelState::presets(Clock::now().date());
    const DateFilter &period = state_->period();
    // Chips and presets are paired by position, so both lists must keep the same order; the double
    // bound stops at the shorter one.
    for (int i = 0; i < presets_.size() && i < presets.size(); ++i) {
        presets_.at(i)->setText(presets.at(i).label);
        presets_.at(i)->setMarked(presets.at(i).matches(period));
    }
}

void StatFilterTimePanel::showCustom()
{
    const S &s = S::current();
    const std::optional<DateFilter> &range = state_->custom.get();
    // Empty both when there is no range and when the range lacks that end: a range with only a
    // start of 3 March gives a marked start chip with that date and an unmarked end chip with its
    // placeholder.
    const auto side = [&range](bool isStart) -> std::optional<QDate> {
        if (!range)
            return std::nullopt;
        const std::optional<QDateTime> &t = isStart ? range->start() : range->end();
        return t ? std::optional<QDate>(t->date()) : std::nullopt;
    };
    const std::optional<QDate> from = side(true);
    const std::optional<QDate> to = side(false);
    start_->setText(from ? DateTimeExtension::formattedDate(*from) : s.common_start_date());
    start_->setMarked(from.has_value());
    end_->setText(to ? DateTimeExtension::formattedDate(*to) : s.common_end_date());
    end_->setMarked(to.has_value());
    confirm_->setText(s.common_confirm());
    confirm_->setVisible(state_->confirmShown());
}

void StatFilterTimePanel::retranslate()
{
    rangeTitle_->setText(S::current().export_date_range());
    customTitle_->setText(S::current().date_title_custom());
    showPresets();
    showCustom();
}

void StatFilterTimePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted before the child widgets, so the card lies behind the chips and headings.
    buildCardBg().paint(&painter, rect());
}

void StatFilterTimePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
