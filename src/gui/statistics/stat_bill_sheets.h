#pragma once

#include "base/records/asset.h"
#include "base/records/book_config.h"
#include "base/records/book_member.h"
#include "base/records/category.h"
#include "gui/bill/list/abs_bill_list_by_filter_sheet.h"

#include <optional>

class NXSlidingSegmentedControl;
class QLabel;

// The drill-down sheets of the statistics views: the bills of a day (or month, year), of a
// category, of a member by kind, and of an account; and the sheets behind the figures of the top
// items (bills of one type, with a fee or a coupon, refunds beyond the expense, each with the
// caller's title and filters). Titles of the drill-down sheets count the bills from a threshold (5;
// the category sheet 6); the day, category and member sheets sort by time or amount above 4 bills;
// the category and member sheets end their actions with "Statistics", which opens the single
// statistics of their category or member.

// The bills of one time group of the statistics page: a list-tile title at size 16 with the
// sort action at its end; no Statistics action.
class BillListByDay : public AbsBillListByFilterSheet
{
public:
    BillListByDay(QString title, bill_sheets::SheetFilters filters, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    QString titleText() const override;

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;
    bool canSort() const override { return true; }
    QWidget *makeTitle() override;
};

// The bills of one category in the period, in the category's own book, with its
// sub-categories' bills when asked.
class BillListByCategorySheet : public AbsBillListByFilterSheet
{
public:
    struct Args
    {
        QString title {};
        // The period, members and currency (the books are the category's own).
        bill_sheets::SheetFilters filters {};
        std::optional<BookConfig> config {};
        Category category {};
        bool includeSubCategories = false;
    };

    explicit BillListByCategorySheet(
        Args args, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    const Category &category() const { return args_.category; }
    QString titleText() const override;
    // Opens the single statistics of the sheet's category.
    void openStatistics() const;

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;
    bool canSort() const override { return true; }
    QList<ActionItem> buildActions() override;

private:
    Args args_;
};

// The bills one member recorded in the chosen books, of one kind (0 expense, 1 income, -1 the
// rest), switched by the segmented control under the title.
class BillListByMemberSheet : public AbsBillListByFilterSheet
{
public:
    BillListByMemberSheet(QString title, BookMember member, int kind,
        bill_sheets::SheetFilters filters, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    int kind() const { return kind_; }
    // Shows the bills of `kind` (scrolls to the top and reloads).
    void setKind(int kind);
    QString titleText() const override;
    NXSlidingSegmentedControl *kindSwitch() const { return switch_; }
    void openStatistics() const;

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;
    bool canSort() const override { return true; }
    QList<ActionItem> buildActions() override;
    QWidget *makeTitle() override;

private:
    BookMember member_;
    int kind_;
    NXSlidingSegmentedControl *switch_ = nullptr;
};

// The bills that moved one account in the period, titled with its inflow and outflow
// (computed once per load), and, when the initial amount is counted, the account's
// initial-amount row under the title.
class BillListByAsset : public AbsBillListByFilterSheet
{
public:
    BillListByAsset(QString title, Asset account, const DateFilter &date, bool countInitial,
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    QString titleText() const override;
    const bill_sheets::AccountFlows &flows() const { return flows_; }
    // "Inflow:… , Outflow:…" as shown under the title.
    QString flowText() const;
    QWidget *initialAmountRow() const { return initialRow_; }

protected:
    QList<Bill> loadBills() override;
    void itemsUpdated() override;
    QWidget *makeTitle() override;

private:
    Asset account_;
    bool countInitial_;
    bill_sheets::AccountFlows flows_;
    QWidget *initialRow_ = nullptr;
};

// Expenses and reimbursable expenses whose refunds exceed their amount.
class BillListByRefundDiff : public AbsBillListByFilterSheet
{
public:
    BillListByRefundDiff(QString title, bill_sheets::SheetFilters filters, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;
};

// The bills with a fee (`feeMode`) or with a coupon.
class BillListByTransfeeSheet : public AbsBillListByFilterSheet
{
public:
    BillListByTransfeeSheet(QString title, bool feeMode, bill_sheets::SheetFilters filters,
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    bool feeMode() const { return feeMode_; }

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;

private:
    bool feeMode_;
};

// The bills of one bill type.
class BillListByTypeSheet : public AbsBillListByFilterSheet
{
public:
    BillListByTypeSheet(QString title, int type, bill_sheets::SheetFilters filters,
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    int billType() const { return type_; }

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;

private:
    int type_;
};
