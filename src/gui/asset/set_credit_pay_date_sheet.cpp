/*
 * Lets the user pick a repayment day from a grid of 31 numbers under a switch between two forms.
 * The stored text is split into form and number on opening, and a tap on a number joins them into
 * a new text for the callback.
 */
#include "gui/asset/set_credit_pay_date_sheet.h"

#include "base/intl/s.h"
#include "base/records/credit_info.h"
#include "gui/asset/choose_date_sheet.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/navigation/navigator.h"

#include <QVBoxLayout>

std::pair<int, int> SetCreditPayDateSheet::startOf(const QString &payDate)
{
    // "10d" gives { 1, 10 }, "5" gives { 0, 5 } and an empty text { 0, -1 }. Text that is not a
    // number becomes 0 through toInt().
    if (CreditInfo::isLaterPayDate(payDate))
        return { kFormDaysAfter, CreditInfo::getPayDateInt(payDate) };
    if (!payDate.isEmpty())
        return { kFormFixed, payDate.toInt() };
    return { kFormFixed, -1 };
}

SetCreditPayDateSheet::SetCreditPayDateSheet(
    const QString &payDate, std::function<void(const QString &)> onAnswer, QWidget *parent)
    : QWidget(parent)
    , onAnswer_(std::move(onAnswer))
{
    const auto [form, marked] = startOf(payDate);
    form_ = form;
    const S &s = S::current();
    switch_ = new NXSlidingSegmentedControl(
        { s.account_pay_date_fix(), s.account_pay_date_xdays() }, form_, this);
    connect(switch_, &NXSlidingSegmentedControl::segmentTapped, this,
        [this](int index) { setForm(index); });
    grid_ = new ChooseDateSheet([this](int n) { choose(n); }, QString(), marked, 31, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SheetTitleWidget(s.account_pay_date_title()));
    column->addWidget(switch_, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(grid_);
}

void SetCreditPayDateSheet::setForm(int form)
{
    // Tapping the current form again keeps the marked number.
    if (form == form_)
        return;
    form_ = form;
    // Needed when setForm() is called from code rather than by a tap on the switch.
    switch_->setCurrentIndex(form);
    grid_->setSelected(-1);
}

void SetCreditPayDateSheet::choose(int n)
{
    grid_->setSelected(n);
    const QString text = CreditInfo::buildPayDate(n, form_ == kFormFixed);
    // `onAnswer_` is read after this call, so the sheet object has to outlive it.
    closeRoute(this);
    if (onAnswer_)
        onAnswer_(text);
}
