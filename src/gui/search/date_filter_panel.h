#pragma once

#include "base/search/date_filter_panel_state.h"
#include "gui/kit/base_filter_panel.h"

#include <QMap>
#include <QPointer>

#include <functional>

class UserSession;

// The search page's period panel: the ready periods, a year picker and a month picker as chips,
// and a custom range of a start and an end day with its Confirm chip. A ready period or a picked
// year or month is reported at once; a custom range only through Confirm (its days in order).
// The panel edits a working copy of the page's period (DateFilterPanelState) that lives as long
// as the panel, so days picked and not confirmed are shown again when it reopens.
class DateFilterPanel : public BaseFilterPanel
{
    Q_OBJECT
public:
    using Callback = std::function<void(const DateFilter &)>;

    // `session`: the signed-in user and current book the year and month pickers are for.
    DateFilterPanel(const DateFilter &pageFilter, Callback callback, UserSession &session,
        QWidget *parent = nullptr);

    const DateFilterPanelState &state() const { return state_; }

    // The chips of the content built last (null before the first build).
    FilterDatePeriodButton *chip(DateFilterPanelState::Chip chip) const;
    FilterDatePeriodButton *startChip() const { return start_; }
    FilterDatePeriodButton *endChip() const { return end_; }
    // Null while Confirm is hidden.
    FilterConfirmChip *confirmChip() const { return confirm_; }

    // The pickers' answers (what their dialogs hand back).
    void yearOrMonthPicked(const DateFilter &picked);
    void startDayPicked(QDate day);
    void endDayPicked(QDate day);

protected:
    QWidget *buildContent() override;

private:
    void onChip(DateFilterPanelState::Chip chip);
    void report(const DateFilter &filter);
    void chooseYear();
    void chooseMonth();

    DateFilterPanelState state_;
    Callback callback_;
    UserSession &session_;
    QMap<DateFilterPanelState::Chip, QPointer<FilterDatePeriodButton>> chips_;
    QPointer<FilterDatePeriodButton> start_;
    QPointer<FilterDatePeriodButton> end_;
    QPointer<FilterConfirmChip> confirm_;
};
