/*
 * Runs one form in two modes, told apart by whether bill_ holds a value. Both public constructors
 * hand over to the private one, which for an edit reads the stored bill's values before the form
 * is built. onSave() checks the images and the amount, marks the button as loading and passes
 * everything to the presenter. The outcome comes back through the presenter's `finished` to
 * onFinished(), which closes the page or frees the button.
 */
#include "gui/asset/append_debt_page.h"

#include "base/intl/s.h"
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

AppendDebtPage::AppendDebtPage(Asset account, UserSession &session, Database *db, QString userId,
    DebtBillSaver::PushStarter startPush, QWidget *parent)
    : AppendDebtPage(std::optional<Asset>(std::move(account)), std::nullopt, db, std::move(userId),
        std::move(startPush), parent, session)
{ }

AppendDebtPage::AppendDebtPage(Bill bill, UserSession &session, Database *db, QString userId,
    DebtBillSaver::PushStarter startPush, QWidget *parent)
    : AppendDebtPage(std::nullopt, std::optional<Bill>(std::move(bill)), db, std::move(userId),
        std::move(startPush), parent, session)
{ }

// The two constructors above set exactly one of `account` and `bill`. The base class is
// initialised first and takes `userId` by move, so the presenter must be given userId_ and not the
// parameter.
AppendDebtPage::AppendDebtPage(std::optional<Asset> account, std::optional<Bill> bill, Database *db,
    QString userId, DebtBillSaver::PushStarter startPush, QWidget *parent, UserSession &session)
    : DebtMovementPage(db, std::move(userId), parent, session)
    , account_(std::move(account))
    , bill_(std::move(bill))
    , presenter_(std::make_unique<AppendDebtPresenterImpl>(userId_, db, std::move(startPush)))
{
    // An empty value carries no outcome and is skipped; only true or false reaches onFinished().
    presenter_->finished.watch(this, [this](const std::optional<bool> &success) {
        if (success)
            onFinished(*success);
    });
    setObjectName(QStringLiteral("AppendDebtPage"));
    QString amountText;
    QString remarkText;
    QList<QString> images;
    if (bill_) {
        AppendDebtEditStart start
            = AppendDebtPresenterImpl::editStart(*bill_, userId_, session.currentBook(), db);
        // An edit begins without an account, so it is taken from what editStart() found. It may
        // stay empty, a case onSave() deals with.
        account_ = std::move(start.debtAccount);
        setBook(start.book);
        setMoneyAccount(start.moneyAccount);
        setBillTime(bill_->time);
        amountText = start.amountText;
        remarkText = bill_->remark;
        images = bill_->images.value_or(QStringList());
    }
    // Submitting the amount moves the focus to the remark. remark_ is still null at this point,
    // but the callback reads it through `this` when it runs, after the item has been made.
    amount_ = new OptionEditItem(QString(),
        { .decoration = formRowOnCardBg(),
            .hint = NXMoneyFormatter::getEmptyMoneyHint(),
            .isMoney = true,
            .maxLength = 12,
            .onSubmitted = [this](const QString &) { remark_->fieldWidget()->setFocus(); },
            .text = amountText });
    remark_ = new OptionEditItem(QString(),
        { .decoration = formRowOnCardBg(),
            .maxLength = 500,
            .onSubmitted = [this](const QString &) { setFocus(); },
            .text = remarkText });
    buildForm({ amount_, remark_ }, images);
}

AppendDebtPage::~AppendDebtPage() = default;

bool AppendDebtPage::isDebt() const
{
    // In an edit the bill's own type decides, so the wording and the money's direction hold even
    // when the account is missing. Otherwise the account's subtype decides, and anything but the
    // debt subtype counts as a loan.
    if (bill_)
        return bill_->type == Bill::kTypeDebtBorrow;
    return account_ && account_->stype == Asset::kSubTypeDebt;
}

void AppendDebtPage::retranslate()
{
    const S &s = S::current();
    appBar()->setTitle(isEdit() ? s.title_edit_debtloan_bill()
            : isDebt()          ? s.title_append_debt()
                                : s.title_append_loan());
    nameRow_->titleLabel()->setText(isDebt() ? s.title_debt_name() : s.title_debtloan_name());
    amount_->titleLabel()->setText(s.title_debtloan_money());
    remark_->titleLabel()->setText(s.bill_remark_title());
    if (remark_->lineEdit())
        remark_->lineEdit()->setPlaceholderText(s.common_click_to_input());
    imageRow()->titleLabel()->setText(s.bill_image_title());
    bookRow()->titleLabel()->setText(s.title_which_book());
    accountRow()->titleLabel()->setText(isDebt() ? s.title_debt_account() : s.title_loan_account());
    accountRow()->subTitleLabel()->setText(
        isDebt() ? s.hint_debt_account() : s.hint_loan_account());
    dateRow_->titleLabel()->setText(s.title_debtloan_date());
    saveButton()->setText(s.save_debtloan());
    refreshRows(account_);
}

void AppendDebtPage::onSave()
{
    // A second call while a save is running would hand the same input to the presenter again.
    if (saveButton()->isLoading())
        return;
    if (!checkImages())
        return;
    // Without a value the focus returns to the amount and the reason is shown. The button is not
    // loading yet, so the user can correct the input and save again.
    const DebtAmountInput amount = AppendDebtPresenterImpl::readAmount(amount_->text());
    if (!amount.value) {
        amount_->fieldWidget()->setFocus();
        toast(amount.error);
        return;
    }
    // Set before the presenter is called: if a failure were reported during that call,
    // onFinished() would clear the state after it was set, not before.
    saveButton()->setLoading(true);
    const QString remark = remark_->text().trimmed();
    if (bill_) {
        // An account no longer stored is refused by the presenter ("This debt or loan no
        // longer exists"), so an edit never writes a bill without its debt.
        Asset debt = account_.value_or(Asset(userId_));
        // The blank asset gets the id recorded in the bill, so the presenter still knows which
        // debt is meant.
        if (!account_)
            debt.assetId = bill_->getDebtCurrentAssetId();
        presenter_->saveEditBill(
            book(), *bill_, debt, moneyAccount(), *amount.value, remark, billTime(), imageKeys());
    } else {
        // account_ can be dereferenced here: a page without a bill was constructed from an
        // account.
        presenter_->saveAppendBill(book(), *account_, moneyAccount(), *amount.value,
            isDebt() ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend, remark, billTime(),
            imageKeys());
    }
}

void AppendDebtPage::onFinished(bool success)
{
    if (success) {
        closePage();
        return;
    }
    // The page stays open with its input, so the save can be tried again.
    saveButton()->setLoading(false);
}
