#pragma once

#include "base/records/filter/category_filter.h"
#include "gui/bill/list/abs_bill_list_by_filter_sheet.h"

#include <optional>

class NXSlidingSegmentedControl;

// The sheet of the flagged bills behind one figure of the statistics, the single statistics and
// the budget views. The caller gives the title and the filters.

// The bills flagged as not counted in income and expense (mode 1) or as not in budgets (mode
// 2). With both totals non-zero the title row is a two-segment switch between the two kinds;
// with one of them non-zero the title names that kind; with none it is the caller's title.
// With a category filter, the bills of its category and sub-categories in the first chosen book.
class BillListByBillFlag : public AbsBillListByFilterSheet
{
public:
    struct Args
    {
        QString title {};
        bill_sheets::SheetFilters filters {};
        double notBudgetTotal = 0;
        double notCountTotal = 0;
        std::optional<CategoryFilter> category {};
        // 0 starts on the not-counted bills, any other value on the not-in-budget bills.
        int initialTab = 0;
    };

    explicit BillListByBillFlag(
        Args args, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    bill_sheets::FlagMode mode() const { return mode_; }
    void setMode(bill_sheets::FlagMode mode);
    QString titleText() const override;
    // The kind switch, null unless both totals are non-zero.
    NXSlidingSegmentedControl *modeSwitch() const { return switch_; }

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;
    QWidget *makeTitle() override;

private:
    Args args_;
    bill_sheets::FlagMode mode_;
    NXSlidingSegmentedControl *switch_ = nullptr;
};
