/*
 * Builds the form that creates or edits a debt or loan, keeps the picked values in members and
 * leaves checking and sending to a presenter. Whether an asset to edit was given decides once, in
 * the constructor, which rows exist. The setters store a value and call refresh(), which writes
 * the title and the value labels from the members. onSave() gathers fields and members into a
 * form, has it turned into a request or an error, and submits it. The outcome comes back through
 * the presenter's `submitted` value, which closes the page or frees the button again.
 */
#include "gui/asset/loan_submit_page.h"

#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/clock.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "gui/asset/asset_form_rows.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/button_keys.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The smallest size of the dialog; show() applies it on the desktop layout only.
constexpr int kLoanSubmitMinWidth = 480;
constexpr int kLoanSubmitMinHeight = 640;

// A row value, or "Please select" in the hint colour when there is none.
void setLoanValue(QLabel *label, const QString &text)
{
    setFormRowValue(label, text, S::current().common_to_select());
}

// An invalid date gives an empty text, which setLoanValue() turns into the select hint.
QString loanDayText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

// The presenter is given the member `userId_`, not the parameter, which may already have been
// moved from. This relies on `userId_` being declared before `presenter_` in the class, as members
// are initialised in that order.
SubmitLoanPage::SubmitLoanPage(int assetSType, std::optional<Asset> editAsset, UserSession &session,
    Database *db, QString userId, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , userId_(userId.isEmpty() ? session.userId() : std::move(userId))
    , assetSType_(assetSType)
    , edit_(std::move(editAsset))
    , presenter_(new SubmitLoanPresenterImpl(userId_, session, db, this))
    , book_(session.currentBook())
    , loanDate_(Clock::now().date())
    , bar_(NXAppBar::build(QString()))
{
    // An empty optional carries no outcome and is skipped; only a real true or false reaches
    // onSubmit().
    presenter_->submitted.watch(this, [this](const std::optional<bool> &success) {
        if (success)
            onSubmit(*success);
    });
    // Editing starts from the stored asset. The switch opens on only for a counted flag of exactly
    // 1.
    if (edit_) {
        incount_ = edit_->incount == 1;
        if (edit_->loanInfo) {
            const QDate start
                = QDate::fromString(edit_->loanInfo->startdate, QStringLiteral("yyyy-MM-dd"));
            // A start date that is missing or does not parse leaves the loan date at today, as set
            // in the initialiser list.
            if (start.isValid())
                loanDate_ = start;
            // Needs no check like the one above: text that does not parse gives an invalid date,
            // which stands for "no repayment date" and shows the hint.
            payDate_ = QDate::fromString(edit_->loanInfo->enddate, QStringLiteral("yyyy-MM-dd"));
        }
    }
    const S &s = S::current();
    QVBoxLayout *column
        = buildFormScroll(this, bar_, QStringLiteral("loanSubmitContent"), 12).column;

    // Enter in the field presses Save. `save_` is still null at this point, but the lambda reads
    // the member when it runs, after the constructor has set it.
    name_ = new OptionEditItem(isDebt() ? s.title_debt_name() : s.title_debtloan_name(),
        { .decoration = formRowOnCardBg(),
            .hint = s.common_click_to_input(),
            // No cut at the limit: a longer name stays whole and Save says why it refuses it.
            .onSubmitted = [this](const QString &) { pressButton(save_); },
            .text = edit_ ? edit_->name : QString() });
    // The amount, remark, image, book and account widgets exist only when creating. Their pointers
    // stay null in an edit, so code that runs in both modes must test them first.
    if (!edit_) {
        amount_ = new OptionEditItem(s.title_debtloan_money(),
            { .decoration = formRowOnCardBg(),
                .hint = NXMoneyFormatter::getEmptyMoneyHint(),
                .isMoney = true,
                .maxLength = 12,
                .onSubmitted = [this](const QString &) { pressButton(save_); } });
        remark_ = new OptionEditItem(s.bill_remark_title(),
            { .decoration = formRowOnCardBg(),
                .hint = s.common_click_to_input(),
                .maxLength = 500,
                .onSubmitted = [this](const QString &) { pressButton(save_); } });
        column->addWidget(formRowGroup({ name_, amount_, remark_ }));

        // The panel is made before its row because the row's indicator is built from it. It starts
        // hidden and toggleImages() unfolds it.
        images_ = new ImagePanelWidget(session);
        images_->setVisible(false);
        imageRow_ = new OptionItem(
            s.title_debtloan_add_image(), ImagePanelWidget::buildImageIndicator(images_, false),
            QString(), [this] { toggleImages(); }, formRowOnCardBg());
        bookValue_ = buildRowValue(QString());
        bookRow_ = new OptionItem(
            s.title_which_book(), formValueTrailing(bookValue_), QString(),
            [this] { openBookSheet(); }, formRowOnCardBg());
        accountValue_ = buildRowValue(QString());
        accountRow_ = new OptionItem(
            isDebt() ? s.title_debt_account() : s.title_loan_account(),
            formValueTrailing(accountValue_),
            isDebt() ? s.hint_debt_account() : s.hint_loan_account(),
            [this] { openAccountSheet(); }, formRowOnCardBg());
        // The panel joins the group of its own row, so it unfolds directly beneath that row.
        auto *imageGroup = formRowGroup({ imageRow_ });
        imageGroup->layout()->addWidget(images_);
        column->addWidget(imageGroup);
        column->addWidget(formRowGroup({ bookRow_, accountRow_ }));
    } else {
        column->addWidget(formRowGroup({ name_ }));
    }

    loanDateValue_ = buildRowValue(QString());
    loanDateRow_ = new OptionItem(
        s.title_debtloan_date(), formValueTrailing(loanDateValue_), QString(),
        [this] { openDateSheet(true); }, formRowOnCardBg());
    payDateValue_ = buildRowValue(QString());
    payDateRow_ = new OptionItem(
        s.title_pay_date(), formValueTrailing(payDateValue_), QString(),
        [this] { openDateSheet(false); }, formRowOnCardBg());
    count_ = new NXSwitchWidget(incount_, [this](bool on) { incount_ = on; });
    countRow_ = new OptionItem(
        isDebt() ? s.title_debt_incount() : s.title_loan_incount(), count_,
        isDebt() ? s.hint_debt_incount() : s.hint_loan_incount(),
        [this] {
            // A tap on the row, unlike one on the switch itself, has to change the member and then
            // move the switch to match.
            incount_ = !incount_;
            count_->setValue(incount_);
        },
        formRowOnCardBg());
    column->addWidget(formRowGroup({ loanDateRow_, payDateRow_ }));
    column->addWidget(formRowGroup({ countRow_ }));
    column->addSpacing(12);
    save_ = new ProcessButton(s.save_debtloan(), [this] { onSave(); });
    save_->setObjectName(QStringLiteral("loanSubmitSave"));
    column->addWidget(save_);
    column->addStretch(1);
    // The title and the value labels were built empty; this fills them from the members.
    refresh();
}

SubmitLoanPage::~SubmitLoanPage() = default;

SubmitLoanPage *SubmitLoanPage::show(
    QWidget *context, int assetSType, UserSession &session, std::optional<Asset> editAsset)
{
    // The page is made without a parent; the navigator call below puts it on screen.
    auto *page = new SubmitLoanPage(assetSType, std::move(editAsset), session);
    if (Responsive::isDesktop(windowSizeOf(context))) {
        page->setMinimumSize(kLoanSubmitMinWidth, kLoanSubmitMinHeight);
        showSheet(context, page, { .showAsDialog = true });
    } else {
        gotoPage(context, page);
    }
    return page;
}

void SubmitLoanPage::refresh()
{
    const S &s = S::current();
    // An edit has one title for both kinds; only a new entry tells a debt from a loan.
    bar_->setTitle(edit_ ? s.title_edit_debtloan()
            : isDebt()   ? s.title_add_debt()
                         : s.title_add_loan());
    // Null in an edit, as is the account label below.
    if (bookValue_)
        setLoanValue(bookValue_, RecordTexts::bookName(book_));
    if (accountValue_)
        setLoanValue(accountValue_, account_ ? account_->name : QString());
    setLoanValue(loanDateValue_, loanDayText(loanDate_));
    setLoanValue(payDateValue_, loanDayText(payDate_));
}

void SubmitLoanPage::retranslate()
{
    const S &s = S::current();
    name_->titleLabel()->setText(isDebt() ? s.title_debt_name() : s.title_debtloan_name());
    // `amount_` stands for the whole group of create-only rows: they are made together, so one
    // test covers them.
    if (amount_) {
        amount_->titleLabel()->setText(s.title_debtloan_money());
        remark_->titleLabel()->setText(s.bill_remark_title());
        imageRow_->titleLabel()->setText(s.title_debtloan_add_image());
        bookRow_->titleLabel()->setText(s.title_which_book());
        accountRow_->titleLabel()->setText(
            isDebt() ? s.title_debt_account() : s.title_loan_account());
        accountRow_->subTitleLabel()->setText(
            isDebt() ? s.hint_debt_account() : s.hint_loan_account());
    }
    loanDateRow_->titleLabel()->setText(s.title_debtloan_date());
    payDateRow_->titleLabel()->setText(s.title_pay_date());
    countRow_->titleLabel()->setText(isDebt() ? s.title_debt_incount() : s.title_loan_incount());
    countRow_->subTitleLabel()->setText(isDebt() ? s.hint_debt_incount() : s.hint_loan_incount());
    save_->setText(s.save_debtloan());
    // Renews the title and any select hint in the new language.
    refresh();
}

// The hint colour is given to a value label when its text is set, so a theme change sets the texts
// again.
void SubmitLoanPage::applyTheme()
{
    refresh();
}

void SubmitLoanPage::setBook(const Book &book)
{
    book_ = book;
    refresh();
}

// An empty account clears the choice: the row shows the hint and onSave() leaves the form's
// account id at its default.
void SubmitLoanPage::setMoneyAccount(const std::optional<Asset> &account)
{
    account_ = account;
    refresh();
}

void SubmitLoanPage::setLoanDate(const QDate &date)
{
    loanDate_ = date;
    refresh();
}

// An invalid date clears the repayment date.
void SubmitLoanPage::setPayDate(const QDate &date)
{
    payDate_ = date;
    refresh();
}

void SubmitLoanPage::toggleImages()
{
    // Takes the keyboard focus away from the text fields before the layout changes.
    setFocus();
    images_->setVisible(!images_->isVisible());
}

void SubmitLoanPage::openBookSheet()
{
    openFormBookSheet(
        this, session_, book_.bookId, db_, [this](const Book &book) { setBook(book); });
}

void SubmitLoanPage::openAccountSheet()
{
    setFocus();
    // A borrowing comes into the account, a loan goes out of it.
    openFormAccountSheet(this, session_, isDebt(), [this](const std::optional<Asset> &picked) {
        // Picking the account already chosen changes nothing. `picked` may be empty, and then
        // setMoneyAccount() clears the row.
        if (!sameFormAccount(picked, account_))
            setMoneyAccount(picked);
    });
}

// One picker serves both rows; `loanDate` selects the member to read, the upper limit and the
// setter to call.
void SubmitLoanPage::openDateSheet(bool loanDate)
{
    setFocus();
    const QDate today = Clock::now().date();
    DatePickerWidget::Options options;
    const QDate current = loanDate ? loanDate_ : payDate_;
    // Opens on the row's own date, or on today when the row has none.
    options.initial = QDateTime(current.isValid() ? current : today, QTime(0, 0));
    options.earliest = QDateTime(QDate(today.year() - 8, 1, 1), QTime(0, 0));
    // The range starts on 1 January eight years back. A loan date may reach the first day of next
    // month, a repayment date the first of this month five years on. On 15 December the loan
    // date's limit is thus 1 January, as addMonths() carries into the next year.
    options.latest = loanDate ? QDate(today.year(), today.month(), 1).addMonths(1)
                              : QDate(today.year() + 5, today.month(), 1);
    // The callbacks must close a picker that does not exist until they have been passed to it, so
    // they share a holder that is filled afterwards. The QPointer turns null when the widget is
    // destroyed, which keeps closeRoute() from getting a dangling pointer.
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new DatePickerWidget(
        options,
        [this, picker, loanDate](const QDateTime &date) {
            if (*picker)
                closeRoute(*picker);
            if (loanDate)
                setLoanDate(date.date());
            else
                setPayDate(date.date());
        },
        [picker] {
            // Leaving the picker this way closes it and keeps both dates as they were.
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker, { .enableDrag = false });
}

void SubmitLoanPage::onSave()
{
    // Save can also be triggered by Enter in a field, so a second call during a running submission
    // is dropped here.
    if (presenter_->isBusy())
        return;
    SubmitLoanForm form;
    form.assetSType = assetSType_;
    form.editAsset = edit_;
    form.userId = userId_;
    form.name = name_->text();
    // In an edit these fields do not exist, and amount, remark, images and account keep the form's
    // defaults.
    if (amount_) {
        form.amount = amount_->text();
        form.remark = remark_->text();
        form.imagesPrepared = images_->isImagePrepared();
        form.images = images_->getImageKeys();
        if (account_)
            form.moneyAccountId = account_->assetId;
    }
    form.loanDate = loanDate_;
    form.payDate = payDate_;
    form.incount = incount_;
    form.bookId = book_.bookId;
    const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
    // No asset means the form was refused: the field at fault gets the focus, the reason is shown,
    // and the button never enters its loading state.
    if (!request.asset) {
        if (request.focus == SubmitLoanRequest::Focus::Name)
            name_->fieldWidget()->setFocus();
        else if (request.focus == SubmitLoanRequest::Focus::Amount && amount_)
            amount_->fieldWidget()->setFocus();
        toast(request.error);
        return;
    }
    // Set before submit(), so that an outcome arriving at once is not overwritten by a late
    // loading state.
    save_->setLoading(true);
    // An edit passes no money account, even if setMoneyAccount() was called on the page.
    presenter_->submit(book_, *request.asset, request.extra, edit_ ? std::nullopt : account_);
}

// On success the button stays in its loading state while the page closes.
void SubmitLoanPage::onSubmit(bool success)
{
    if (success) {
        closePage();
        return;
    }
    save_->setLoading(false);
}
