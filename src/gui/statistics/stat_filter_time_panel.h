#pragma once

#include "base/records/filter/date_filter.h"

#include <QList>
#include <QWidget>

#include <optional>

class NXChoiceChip;
class QLabel;
class StatFilterColumnState;
class StatFilterTimePanelState;

// The period card at the top of the statistics filter column: "Date Range" with six preset
// chips (the one matching the card's period marked), then "Custom Date" with the start and end
// chips, which open the date picker, and, beside the page, a Confirm chip once both ends are
// set. The rules are StatFilterTimePanelState's; the card shows them.
class StatFilterTimePanel : public QWidget
{
public:
    StatFilterTimePanel(StatFilterColumnState &column, const std::optional<DateFilter> &initial,
        QWidget *parent = nullptr);

    StatFilterTimePanelState &state() const { return *state_; }
    NXChoiceChip *presetChip(int index) const { return presets_.at(index); }
    NXChoiceChip *startChip() const { return start_; }
    NXChoiceChip *endChip() const { return end_; }
    NXChoiceChip *confirmChip() const { return confirm_; }

    // Opens the date picker on the custom start (`isStart`) or end, today when unset.
    void pickDate(bool isStart);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showPresets();
    void showCustom();
    void retranslate();

    StatFilterTimePanelState *state_;
    QLabel *rangeTitle_;
    QLabel *customTitle_;
    QList<NXChoiceChip *> presets_;
    NXChoiceChip *start_;
    NXChoiceChip *end_;
    NXChoiceChip *confirm_;
};
