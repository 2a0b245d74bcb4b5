#include "gui/home/weekly_entry_setting_sheet.h"

#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "gui/kit/buttons.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QStringList weeklyFigureLabels()
{
    const S &s = S::current();
    return { s.spend(), s.income(), s.balance() };
}

QStringList weeklyRangeLabels()
{
    const S &s = S::current();
    return { s.weekly_stat_title_none(), s.weekly_stat_title_week_short(),
        s.weekly_stat_title_latest7days_short() };
}

QWidget *weeklySettingRow(QLabel *label, QWidget *control)
{
    // The switch under its label, across the sheet: three segments of the longest text fit
    // also on a phone.
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    layout->addWidget(label);
    layout->addWidget(control);
    return row;
}

} // namespace

WeeklyEntrySettingSheet::WeeklyEntrySettingSheet(
    int code, std::function<void(int)> onConfirm, QWidget *parent)
    : BasePage(parent)
    , state_(WeeklyEntrySettingState::fromCode(code))
    , onConfirm_(std::move(onConfirm))
    , title_(buildSheetTitle(QString()))
    , figureRow_(nullptr)
    , figureLabel_(new QLabel)
    , figure_(new NXSlidingSegmentedControl(weeklyFigureLabels(), std::min(state_.figure, 2)))
    , rangeLabel_(new QLabel)
    , range_(new NXSlidingSegmentedControl(weeklyRangeLabels(), state_.range))
    , confirm_(new NXButtonCommon(QString(), [this] { confirm(); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(4);
    layout->addWidget(title_);
    figureRow_ = weeklySettingRow(figureLabel_, figure_);
    layout->addWidget(figureRow_);
    layout->addWidget(weeklySettingRow(rangeLabel_, range_));
    layout->addSpacing(12);
    auto *button = new QHBoxLayout;
    button->setContentsMargins(16, 0, 16, 0);
    button->addWidget(confirm_);
    layout->addLayout(button);
    setMinimumWidth(360);

    connect(figure_, &NXSlidingSegmentedControl::segmentTapped, this, [this](int index) {
        state_.figure = index;
        showState();
    });
    connect(range_, &NXSlidingSegmentedControl::segmentTapped, this, [this](int index) {
        state_.range = index;
        showState();
    });
    showState();
}

void WeeklyEntrySettingSheet::showState()
{
    // The figure "expense and income" of codes 14 and 24 has no segment: none is selected then.
    figure_->setCurrentIndex(state_.figure <= 2 ? state_.figure : -1);
    range_->setCurrentIndex(state_.range);
    figureRow_->setVisible(state_.range != 0);
}

void WeeklyEntrySettingSheet::confirm()
{
    const int code = state_.toCode();
    if (code == WeeklyEntryStatParams::kTypeHidden)
        toast(S::current().weekly_hide_hint());
    if (onConfirm_)
        onConfirm_(code);
}

void WeeklyEntrySettingSheet::retranslate()
{
    const S &s = S::current();
    title_->setText(s.common_setting());
    figureLabel_->setText(s.weekly_stat_type());
    rangeLabel_->setText(s.weekly_stat_range());
    figure_->setLabels(weeklyFigureLabels());
    range_->setLabels(weeklyRangeLabels());
    confirm_->setText(s.common_confirm());
}

void WeeklyEntrySettingSheet::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(title_, theme.appBarTitle);
    styleText(figureLabel_, theme.bodyMedium);
    styleText(rangeLabel_, theme.bodyMedium);
}
