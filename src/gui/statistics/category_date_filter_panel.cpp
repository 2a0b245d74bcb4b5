/*
 * Builds a panel that offers preset periods and a custom start and end date, and writes the choice
 * into a shared period holder. Picked dates collect in `model_` and reach the holder only on
 * confirm, while a preset is written at once; both go through `write`. The widgets keep no state
 * of their own: each change to the model or the holder is followed by a rebuild that reads both
 * again.
 */
#include "gui/statistics/category_date_filter_panel.h"

#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/themed_label.h"
#include "gui/pickers/compat_date_picker.h"
#include "gui/theme/app_theme.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

TextStyle panelHeadingStyle()
{
    // A copy, so making it bold leaves the theme's own style as it is.
    TextStyle style = AppTheme::current().titleMedium;
    style.weight = QFont::Bold;
    return style;
}

QDate panelToday()
{
    return Clock::now().date();
}

} // namespace

CategoryDateFilterPanel::CategoryDateFilterPanel(
    StateHolder<DateFilter> *period, std::function<void()> onChosen, QWidget *parent)
    : BaseFilterPanel(parent)
    , period_(period)
    , onChosen_(std::move(onChosen))
{
    // `period_` is not owned and is read again on later taps, so it must be non-null and outlive
    // the panel.
    connect(period_, &StateHolderBase::changed, this, [this] { rebuild(); });
    rebuild();
}

QWidget *CategoryDateFilterPanel::buildContent()
{
    const S &s = S::current();
    const QDate today = panelToday();
    const DateFilter &current = period_->get();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new ThemedLabel(s.bill_time(), panelHeadingStyle));

    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 16, 12);
    // Holds the chips of the latest build only; pointers from the build before must not stay in
    // it.
    presets_.clear();
    const QList<CategoryDatePanelModel::Preset> presets = model_.presets(current, today);
    for (int i = 0; i < presets.size(); ++i) {
        // The chip passes on just its position, so the model has to number presets in the order it
        // lists them here: the first chip sends 0.
        auto *chip = new FilterDatePeriodButton(
            presets[i].label, [this, i] { choosePreset(i); }, presets[i].selected);
        flow->addWidget(chip);
        presets_.append(chip);
    }
    column->addWidget(chips);
    column->addSpacing(12);
    column->addWidget(new ThemedLabel(s.date_title_custom(), panelHeadingStyle));

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const std::optional<QString> startText = model_.startText();
    const std::optional<QString> endText = model_.endText();
    // The picker may answer after the panel is gone; the guarded pointer then drops the date.
    QPointer<CategoryDateFilterPanel> self(this);
    start_ = new FilterDatePeriodButton(
        startText.value_or(s.common_start_date()),
        [this, self] {
            // Worked out at the tap from the holder's period, so a start picked but not yet
            // confirmed is not what the picker opens on.
            const QDate initial
                = CategoryDatePanelModel::startPickerDate(period_->get(), panelToday());
            showCupertinoDatePicker(this, initial.startOfDay(), [self](const QDateTime &picked) {
                if (self)
                    self->pickStart(picked.date());
            });
        },
        startText.has_value(), true);
    end_ = new FilterDatePeriodButton(
        endText.value_or(s.common_end_date()),
        [this, self] {
            const QDate initial
                = CategoryDatePanelModel::endPickerDate(period_->get(), panelToday());
            showCupertinoDatePicker(this, initial.startOfDay(), [self](const QDateTime &picked) {
                if (self)
                    self->pickEnd(picked.date());
            });
        },
        endText.has_value(), true);
    confirm_ = new FilterConfirmChip(s.common_confirm(), [this] { confirmCustom(); });
    // Visibility is set only during a build, which is why `pickStart` and `pickEnd` must rebuild
    // after changing the model.
    confirm_->setVisible(model_.hasCustom());
    row->addWidget(start_);
    row->addWidget(
        new ThemedLabel(QStringLiteral(" ~ "), [] { return AppTheme::current().bodyMedium; }));
    row->addWidget(end_);
    row->addStretch(1);
    row->addWidget(confirm_);
    column->addLayout(row);
    return content;
}

void CategoryDateFilterPanel::changeEvent(QEvent *event)
{
    BaseFilterPanel::changeEvent(event);
    // The buttons were given finished strings, so a new language needs new widgets.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CategoryDateFilterPanel::pickStart(const QDate &date)
{
    model_.pickStart(date);
    rebuild();
}

void CategoryDateFilterPanel::pickEnd(const QDate &date)
{
    model_.pickEnd(date);
    rebuild();
}

void CategoryDateFilterPanel::confirmCustom()
{
    // Without a filter from the model, nothing is written and `onChosen_` does not run.
    if (const std::optional<DateFilter> filter = model_.confirm())
        write(*filter);
}

void CategoryDateFilterPanel::choosePreset(int index)
{
    // Today is read afresh: on a panel left open past midnight, the preset counts from the new
    // day.
    write(model_.choosePreset(index, panelToday()));
}

void CategoryDateFilterPanel::write(const DateFilter &filter)
{
    period_->set(filter);
    rebuild();
    // Comes last because the callback may close the panel; no member is used after it.
    if (onChosen_)
        onChosen_();
}
