#include "gui/asset/loan_submit_page.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLoanSubmitMinWidth = 480;
constexpr int kLoanSubmitMinHeight = 640;

CardBackground loanRowBg()
{
    CardBackground background;
    background.fill = QBrush(Qt::transparent);
    return background;
}

QWidget *loanGroup(std::initializer_list<QWidget *> rows)
{
    auto *card = new CardFrame(buildCardBg());
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *row : rows)
        if (row)
            layout->addWidget(row);
    return card;
}

QWidget *loanTrailing(QLabel *value)
{
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(value);
    row->addWidget(buildArrowIndicator());
    return trailing;
}

// A row value, or "Please select" in the hint colour when there is none.
void setLoanValue(QLabel *label, const QString &text)
{
    const ThemeData &theme = AppTheme::current();
    label->setText(text.isEmpty() ? S::current().common_to_select() : text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text.isEmpty() ? theme.hintColor : theme.textSubtitle);
    label->setPalette(palette);
}

QString loanDayText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

SubmitLoanPage::SubmitLoanPage(
    int assetSType, std::optional<Asset> editAsset, Database *db, QString userId, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , userId_(userId.isEmpty() ? AccountManager::accountManager().signedInUserId() : std::move(userId))
    , assetSType_(assetSType)
    , edit_(std::move(editAsset))
    , presenter_(new SubmitLoanPresenterImpl(this, userId_, db, this))
    , book_(BookManager::bookManager().currentBook())
    , loanDate_(Clock::now().date())
    , bar_(NXAppBar::build(QString()))
{
    if (edit_) {
        incount_ = edit_->incount == 1;
        if (edit_->loanInfo) {
            const QDate start = QDate::fromString(edit_->loanInfo->startdate, QStringLiteral("yyyy-MM-dd"));
            if (start.isValid())
                loanDate_ = start;
            payDate_ = QDate::fromString(edit_->loanInfo->enddate, QStringLiteral("yyyy-MM-dd"));
        }
    }
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("loanSubmitContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    name_ = new OptionEditItem(s.title_debtloan_name(),
        { .decoration = loanRowBg(),
            .hint = s.common_click_to_input(),
            .maxLength = SubmitLoanPresenterImpl::kNameMaxLength,
            .onSubmitted = [this](const QString &) {
                if (amount_)
                    amount_->fieldWidget()->setFocus();
            },
            .text = edit_ ? edit_->name : QString() });
    if (!edit_) {
        amount_ = new OptionEditItem(s.title_debtloan_money(),
            { .decoration = loanRowBg(),
                .hint = NXMoneyFormatter::getEmptyMoneyHint(),
                .isMoney = true,
                .maxLength = 12,
                .onSubmitted = [this](const QString &) { remark_->fieldWidget()->setFocus(); } });
        remark_ = new OptionEditItem(s.bill_remark_title(),
            { .decoration = loanRowBg(),
                .hint = s.common_click_to_input(),
                .maxLength = 500,
                .onSubmitted = [this](const QString &) { setFocus(); } });
        column->addWidget(loanGroup({ name_, amount_, remark_ }));

        images_ = new ImagePanelWidget;
        images_->setVisible(false);
        imageRow_ = new OptionItem(s.title_debtloan_add_image(),
            ImagePanelWidget::buildImageIndicator(images_, false), QString(), [this] { toggleImages(); }, loanRowBg());
        bookValue_ = buildRowValue(QString());
        bookRow_ = new OptionItem(s.title_which_book(), loanTrailing(bookValue_), QString(),
            [this] { openBookSheet(); }, loanRowBg());
        accountValue_ = buildRowValue(QString());
        accountRow_ = new OptionItem(isDebt() ? s.title_debt_account() : s.title_loan_account(),
            loanTrailing(accountValue_), isDebt() ? s.hint_debt_account() : s.hint_loan_account(),
            [this] { openAccountSheet(); }, loanRowBg());
        auto *imageGroup = loanGroup({ imageRow_ });
        imageGroup->layout()->addWidget(images_);
        column->addWidget(imageGroup);
        column->addWidget(loanGroup({ bookRow_, accountRow_ }));
    } else {
        column->addWidget(loanGroup({ name_ }));
    }

    loanDateValue_ = buildRowValue(QString());
    loanDateRow_ = new OptionItem(s.title_debtloan_date(), loanTrailing(loanDateValue_), QString(),
        [this] { openDateSheet(true); }, loanRowBg());
    payDateValue_ = buildRowValue(QString());
    payDateRow_ = new OptionItem(s.title_pay_date(), loanTrailing(payDateValue_), QString(),
        [this] { openDateSheet(false); }, loanRowBg());
    count_ = new NXSwitchWidget(incount_, [this](bool on) { incount_ = on; });
    countRow_ = new OptionItem(isDebt() ? s.title_debt_incount() : s.title_loan_incount(), count_,
        isDebt() ? s.hint_debt_incount() : s.hint_loan_incount(),
        [this] {
            incount_ = !incount_;
            count_->setValue(incount_);
        },
        loanRowBg());
    column->addWidget(loanGroup({ loanDateRow_, payDateRow_ }));
    column->addWidget(loanGroup({ countRow_ }));
    column->addSpacing(12);
    save_ = new ProcessButton(s.save_debtloan(), [this] { onSave(); });
    save_->setObjectName(QStringLiteral("loanSubmitSave"));
    column->addWidget(save_);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    refresh();
}

SubmitLoanPage::~SubmitLoanPage() = default;

SubmitLoanPage *SubmitLoanPage::show(QWidget *context, int assetSType, std::optional<Asset> editAsset)
{
    auto *page = new SubmitLoanPage(assetSType, std::move(editAsset));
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
    bar_->setTitle(edit_ ? s.title_edit_debtloan() : isDebt() ? s.title_add_debt() : s.title_add_loan());
    if (bookValue_)
        setLoanValue(bookValue_, book_.name);
    if (accountValue_)
        setLoanValue(accountValue_, account_ ? account_->name : QString());
    setLoanValue(loanDateValue_, loanDayText(loanDate_));
    setLoanValue(payDateValue_, loanDayText(payDate_));
}

void SubmitLoanPage::retranslate()
{
    const S &s = S::current();
    name_->titleLabel()->setText(s.title_debtloan_name());
    if (amount_) {
        amount_->titleLabel()->setText(s.title_debtloan_money());
        remark_->titleLabel()->setText(s.bill_remark_title());
        imageRow_->titleLabel()->setText(s.title_debtloan_add_image());
        bookRow_->titleLabel()->setText(s.title_which_book());
        accountRow_->titleLabel()->setText(isDebt() ? s.title_debt_account() : s.title_loan_account());
        accountRow_->subTitleLabel()->setText(isDebt() ? s.hint_debt_account() : s.hint_loan_account());
    }
    loanDateRow_->titleLabel()->setText(s.title_debtloan_date());
    payDateRow_->titleLabel()->setText(s.title_pay_date());
    countRow_->titleLabel()->setText(isDebt() ? s.title_debt_incount() : s.title_loan_incount());
    countRow_->subTitleLabel()->setText(isDebt() ? s.hint_debt_incount() : s.hint_loan_incount());
    save_->setText(s.save_debtloan());
    refresh();
}

void SubmitLoanPage::applyTheme()
{
    refresh();
}

void SubmitLoanPage::setBook(const Book &book)
{
    book_ = book;
    refresh();
}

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

void SubmitLoanPage::setPayDate(const QDate &date)
{
    payDate_ = date;
    refresh();
}

void SubmitLoanPage::toggleImages()
{
    setFocus();
    images_->setVisible(!images_->isVisible());
}

void SubmitLoanPage::openBookSheet()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    args.singleChoice = true;
    args.preselectId = book_.bookId;
    args.onChoose = [this, sheet](const Book &book) {
        if (*sheet)
            closeRoute(*sheet);
        setBook(book);
    };
    *sheet = new ChooseBookSheet(args, db_, userId_);
    showSheet(this, *sheet);
}

void SubmitLoanPage::openAccountSheet()
{
    setFocus();
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = ChooseAssetSheetWidget::show(this, [this, sheet](const std::optional<Asset> &picked) {
        if (*sheet)
            closeRoute(*sheet);
        const bool same = picked.has_value() == account_.has_value()
            && (!picked || picked->assetId == account_->assetId);
        if (!same)
            setMoneyAccount(picked);
    }, { .canChooseNull = true });
}

void SubmitLoanPage::openDateSheet(bool loanDate)
{
    setFocus();
    const QDate today = Clock::now().date();
    DatePickerWidget::Options options;
    const QDate current = loanDate ? loanDate_ : payDate_;
    options.initial = QDateTime(current.isValid() ? current : today, QTime(0, 0));
    options.earliest = QDateTime(QDate(today.year() - 8, 1, 1), QTime(0, 0));
    options.latest = loanDate ? QDate(today.year(), today.month(), 1).addMonths(1)
                              : QDate(today.year() + 5, today.month(), 1);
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
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker, { .enableDrag = false });
}

void SubmitLoanPage::onSave()
{
    if (presenter_->isBusy())
        return;
    SubmitLoanForm form;
    form.assetSType = assetSType_;
    form.editAsset = edit_;
    form.userId = userId_;
    form.name = name_->text();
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
    if (!request.asset) {
        if (request.focus == SubmitLoanRequest::Focus::Name)
            name_->fieldWidget()->setFocus();
        else if (request.focus == SubmitLoanRequest::Focus::Amount && amount_)
            amount_->fieldWidget()->setFocus();
        toast(request.error);
        return;
    }
    save_->setLoading(true);
    presenter_->submit(book_, *request.asset, request.extra, edit_ ? std::nullopt : account_);
}

void SubmitLoanPage::onSubmit(bool success)
{
    if (success) {
        closePage();
        return;
    }
    save_->setLoading(false);
}
