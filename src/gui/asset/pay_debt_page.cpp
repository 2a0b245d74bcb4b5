/*
 * Fills the shared movement form with principal, interest and remark fields, and saves a repayment
 * or a collection through its presenter. The account's sub-type decides the wording and the bill
 * type. onSave() passes its checks in order, sets the button loading and starts the save; the
 * presenter's `finished` value then closes the page or enables the button again.
 */
#include "gui/asset/pay_debt_page.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"
#include "gui/asset/asset_form_rows.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decoration.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"

#include <QLabel>
#include <QLineEdit>

// `userId` is moved into the base class, so the presenter takes the base's `userId_`, which is
// ready because bases are initialised before members.
PayDebtPage::PayDebtPage(Asset account, UserSession &session, Database *db, QString userId,
    DebtBillSaver::PushStarter startPush, QWidget *parent)
    : DebtMovementPage(db, std::move(userId), parent, session)
    , account_(std::move(account))
    , presenter_(std::make_unique<PayDebtPresenterImpl>(userId_, db, std::move(startPush)))
{
    presenter_->finished.watch(this, [this](const std::optional<bool> &success) {
        if (success)
            onFinished(*success);
    });
    setObjectName(QStringLiteral("PayDebtPage"));
    // The fields start without titles, which retranslate() sets. Enter leads from principal to
    // interest to remark and then out to the page; each lambda reads its target member only when
    // it runs, so the next field may still be null here.
    principal_ = new OptionEditItem(QString(),
        { .decoration = formRowOnCardBg(),
            .hint = NXMoneyFormatter::getEmptyMoneyHint(),
            .isMoney = true,
            .maxLength = 12,
            .onSubmitted = [this](const QString &) { interest_->fieldWidget()->setFocus(); } });
    interest_ = new OptionEditItem(QString(),
        { .decoration = formRowOnCardBg(),
            .hint = NXMoneyFormatter::getEmptyMoneyHint(),
            .isMoney = true,
            .maxLength = 12,
            .onSubmitted = [this](const QString &) { remark_->fieldWidget()->setFocus(); } });
    remark_ = new OptionEditItem(QString(),
        { .decoration = formRowOnCardBg(),
            .maxLength = 500,
            .onSubmitted = [this](const QString &) { setFocus(); } });
    // Must follow the creation of the fields, since it takes the pointers by value.
    buildForm({ principal_, interest_, remark_ }, {});
}

PayDebtPage::~PayDebtPage() = default;

void PayDebtPage::retranslate()
{
    const S &s = S::current();
    const bool debt = isDebt();
    appBar()->setTitle(debt ? s.title_pay_debt() : s.title_pay_loan());
    nameRow_->titleLabel()->setText(debt ? s.title_debt_name() : s.title_debtloan_name());
    principal_->titleLabel()->setText(s.title_pay_money());
    // Interest is an expense on a debt and an income on a loan.
    interest_->titleLabel()->setText(
        debt ? s.title_lixi_outcome_money() : s.title_lixi_income_money());
    remark_->titleLabel()->setText(s.bill_remark_title());
    if (remark_->lineEdit())
        remark_->lineEdit()->setPlaceholderText(s.common_click_to_input());
    imageRow()->titleLabel()->setText(debt ? s.title_debt_pay_image() : s.title_loan_pay_image());
    bookRow()->titleLabel()->setText(s.title_which_book());
    accountRow()->titleLabel()->setText(
        debt ? s.title_pay_debt_account() : s.title_pay_loa_account());
    accountRow()->subTitleLabel()->setText(
        debt ? s.hint_pay_debt_account() : s.hint_pay_loan_account());
    dateRow_->titleLabel()->setText(debt ? s.title_pay_debt_date() : s.title_pay_loan_date());
    saveButton()->setText(s.common_save());
    refreshRows(account_);
}

void PayDebtPage::onSave()
{
    // The button's loading state doubles as the guard against a second save while one is running.
    if (saveButton()->isLoading())
        return;
    if (!checkImages())
        return;
    const DebtPayInput input
        = PayDebtPresenterImpl::readAmounts(principal_->text(), interest_->text());
    // One error covers both amounts, and the focus goes to the principal whichever of them caused
    // it.
    if (!input.error.isEmpty()) {
        principal_->fieldWidget()->setFocus();
        toast(input.error);
        return;
    }
    // Set before the save starts, so that onFinished() can undo it even if the outcome comes at
    // once.
    saveButton()->setLoading(true);
    // The bill type passed follows the account: repayment for a debt, receipt for a loan. The
    // interest travels as a separate amount.
    presenter_->savePayBill(book(), account_, moneyAccount(), input.principal, input.interest,
        isDebt() ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive, remark_->text().trimmed(),
        billTime(), imageKeys());
}

void PayDebtPage::onFinished(bool success)
{
    if (success) {
        closePage();
        return;
    }
    saveButton()->setLoading(false);
}
