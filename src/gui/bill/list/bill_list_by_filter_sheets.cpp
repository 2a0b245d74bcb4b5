/*
 * Shows the bills carrying one of two flags, with mode_ as the state that ties everything
 * together: the title, the switch and both queries read it. The constructor derives it from the
 * two totals and the initial tab, and a tap on the switch changes it through setMode, which
 * refreshes the title and restarts the load. The totals in args_ stay fixed, so switching kinds
 * never changes whether the switch is offered.
 */
#include "gui/bill/list/bill_list_by_filter_sheets.h"

#include "base/intl/s.h"
#include "gui/kit/sliding_segmented_control.h"

#include <QHBoxLayout>

// --- Flagged bills ---------------------------------------------------------------------------

BillListByBillFlag::BillListByBillFlag(
    Args args, UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(args.title, args.filters, db, session, parent)
    , args_(std::move(args))
    , mode_(
          bill_sheets::initialFlagMode(args_.notBudgetTotal, args_.notCountTotal, args_.initialTab))
{ }

void BillListByBillFlag::setMode(bill_sheets::FlagMode mode)
{
    // Choosing the current kind again costs no title rebuild or reload.
    if (mode == mode_)
        return;
    // Must precede both calls below, since the title and the queries take the kind from it.
    mode_ = mode;
    rebuildTitle();
    restartLoad();
}

QString BillListByBillFlag::titleText() const
{
    const S &s = S::current();
    switch (bill_sheets::flagSheetTitleKind(args_.notBudgetTotal, args_.notCountTotal)) {
    case 1:
        return s.bill_flag_not_count() + s.bill_list_sheet_title_suffix();
    case 2:
        return s.bill_flag_not_budget() + s.bill_list_sheet_title_suffix();
    default:
        // With the switch the title is the bare flag name, without the suffix of the single-kind
        // titles.
        if (bill_sheets::flagSheetHasSwitch(args_.notBudgetTotal, args_.notCountTotal))
            return mode_ == bill_sheets::FlagMode::NotCount ? s.bill_flag_not_count()
                                                            : s.bill_flag_not_budget();
        return args_.title;
    }
}

QWidget *BillListByBillFlag::makeTitle()
{
    // Cleared first so that modeSwitch() gives null whenever the base title is used.
    switch_ = nullptr;
    if (!bill_sheets::flagSheetHasSwitch(args_.notBudgetTotal, args_.notCountTotal))
        return AbsBillListByFilterSheet::makeTitle();
    const S &s = S::current();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    // Segment order is tied to the tap handler: index 0 is NotCount, 1 is NotBudget.
    switch_ = new NXSlidingSegmentedControl({ s.bill_flag_not_count(), s.bill_flag_not_budget() },
        mode_ == bill_sheets::FlagMode::NotCount ? 0 : 1, row);
    QObject::connect(switch_, &NXSlidingSegmentedControl::segmentTapped, this, [this](int index) {
        setMode(index == 0 ? bill_sheets::FlagMode::NotCount : bill_sheets::FlagMode::NotBudget);
    });
    layout->addStretch(1);
    layout->addWidget(switch_);
    layout->addStretch(1);
    return row;
}

QList<Bill> BillListByBillFlag::loadBills()
{
    // A null category means no category restriction; otherwise the pointer refers into args_,
    // without a copy.
    return bill_sheets::loadFlagged(
        db(), userId(), filters(), mode_, args_.category ? &*args_.category : nullptr);
}

std::optional<BillListParts> BillListByBillFlag::listParts()
{
    // Takes the same arguments as loadBills(), so a change to one selection belongs in both.
    return bill_sheets::flaggedParts(
        db(), userId(), filters(), mode_, args_.category ? &*args_.category : nullptr);
}
