#pragma once

#include "base/records/filter/category_filter.h"
#include "gui/bill/abs_bill_list_by_filter_sheet.h"

#include <optional>

class NXSlidingSegmentedControl;

// The four sheets of the bills behind one figure of the statistics, the single statistics and
// the budget views. Each caller gives the title and the filters.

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

    explicit BillListByBillFlag(Args args, Database *db = nullptr, QWidget *parent = nullptr);

    bill_sheets::FlagMode mode() const { return mode_; }
    void setMode(bill_sheets::FlagMode mode);
    QString titleText() const override;
    // The kind switch, null unless both totals are non-zero.
    NXSlidingSegmentedControl *modeSwitch() const { return switch_; }

protected:
    QList<Bill> loadBills() override;
    QWidget *makeTitle() override;

private:
    Args args_;
    bill_sheets::FlagMode mode_;
    NXSlidingSegmentedControl *switch_ = nullptr;
};

// Expenses and reimbursable expenses whose refunds exceed their amount.
class BillListByRefundDiff : public AbsBillListByFilterSheet
{
public:
    BillListByRefundDiff(QString title, bill_sheets::SheetFilters filters, Database *db = nullptr,
        QWidget *parent = nullptr);

protected:
    QList<Bill> loadBills() override;
};

// The bills with a fee (`feeMode`) or with a coupon.
class BillListByTransfeeSheet : public AbsBillListByFilterSheet
{
public:
    BillListByTransfeeSheet(QString title, bool feeMode, bill_sheets::SheetFilters filters,
        Database *db = nullptr, QWidget *parent = nullptr);

    bool feeMode() const { return feeMode_; }

protected:
    QList<Bill> loadBills() override;

private:
    bool feeMode_;
};

// The bills of one bill type.
class BillListByTypeSheet : public AbsBillListByFilterSheet
{
public:
    BillListByTypeSheet(QString title, int type, bill_sheets::SheetFilters filters,
        Database *db = nullptr, QWidget *parent = nullptr);

    int billType() const { return type_; }

protected:
    QList<Bill> loadBills() override;

private:
    int type_;
};
