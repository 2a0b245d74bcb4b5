#pragma once

#include "base/records/filter/date_filter.h"
#include "base/statistics/category_date_panel_model.h"
#include "base/utils/state_holder.h"
#include "gui/kit/base_filter_panel.h"

#include <QList>

#include <functional>

class FilterConfirmChip;

// The period panel of the single-statistics page: "Bill Time" with six period chips (this and
// last month, this and last year, the two years, all), then "Custom Date" with a start and an
// end button that open the date picker and a Confirm chip while a custom range is pending. A
// chip or Confirm writes the period into the holder the page passes and calls `onChosen` (the
// page closes the panel).
class CategoryDateFilterPanel : public BaseFilterPanel
{
    Q_OBJECT
public:
    CategoryDateFilterPanel(
        StateHolder<DateFilter> *period, std::function<void()> onChosen, QWidget *parent = nullptr);

    // What the date pickers hand back (tests call them directly).
    void pickStart(const QDate &date);
    void pickEnd(const QDate &date);
    // Confirm of the custom range.
    void confirmCustom();
    // A tap on period chip `index`.
    void choosePreset(int index);

    const CategoryDatePanelModel &model() const { return model_; }
    const QList<FilterDatePeriodButton *> &presetChips() const { return presets_; }
    FilterDatePeriodButton *startButton() const { return start_; }
    FilterDatePeriodButton *endButton() const { return end_; }
    FilterConfirmChip *confirmChip() const { return confirm_; }

protected:
    QWidget *buildContent() override;
    void changeEvent(QEvent *event) override;

private:
    void write(const DateFilter &filter);

    StateHolder<DateFilter> *period_;
    std::function<void()> onChosen_;
    CategoryDatePanelModel model_;
    QList<FilterDatePeriodButton *> presets_;
    FilterDatePeriodButton *start_ = nullptr;
    FilterDatePeriodButton *end_ = nullptr;
    FilterConfirmChip *confirm_ = nullptr;
};
