/*
 * Runs the form that adds or edits a refund. The two static functions check the bill and open the
 * page; the presenter holds the source bill, account, tags, time and busy state. Choosers write
 * into the presenter, and the watches set in onStart() redraw the matching row. Amount, remark and
 * images stay in their widgets until onSave() reads them, checks them in order, builds the request
 * and closes the page once the save has succeeded.
 */
#include "gui/refund/refund_submit_page.h"
#include "base/utils/timers.h"

#include "base/config/user_api_configs.h"
#include "base/image/file_item.h"
#include "base/intl/s.h"
#include "base/refund/refund_submit_presenter.h"
#include "base/utils/date_utils.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/button_keys.h"
#include "gui/kit/option_item.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/tags/bill_tags_select_widget.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Milliseconds between onStart() and the presenter's loadDelayed().
constexpr int kRefundLoadDelayMs = 250;

// A row of the refund form: a title (and a hint under it) with a value at its end; a tap runs
// its action.
class RefundFormRow : public QWidget
{
public:
    // The hint may be null. An empty onTap makes a passive row without the hand cursor, as used
    // for the amount and the remark, whose values are edited in place.
    RefundFormRow(
        QLabel *title, QLabel *hint, QWidget *value, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        if (hint)
            texts->addWidget(hint);
        layout->addLayout(texts, 1);
        layout->addWidget(value);
        if (onTap_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap_ && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

// newRefund() passes only the source bill and editRefund() only the existing refund. Without a
// userId the session's user is taken. The time of day is shown only for a non-empty user id with
// bill times switched on.
RefundSubmitPage::RefundSubmitPage(std::optional<Bill> source, std::optional<Bill> refund,
    UserSession &session, Database *db, std::optional<QString> userId, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , userId_(userId.value_or(session.userId()))
    , session_(session)
    , showTime_(!userId_.isEmpty() && UserApiConfigs::isBillTimeOpen())
    , bar_(NXAppBar::build(QString()))
    , sourceTitle_(new QLabel)
    , infoTitle_(new QLabel)
    , accountTitle_(new QLabel)
    , accountValue_(new QLabel)
    , timeTitle_(new QLabel)
    , timeValue_(new QLabel)
    , amountTitle_(new QLabel)
    , amount_(new QLineEdit)
    , remarkTitle_(new QLabel)
    , remark_(new QLineEdit)
    , imageTitle_(new QLabel)
    , images_(nullptr)
    , save_(new ProcessButton(QString(), [this] { onSave(); }))
{
    // The presenter must exist before the widgets below are filled, since the initial images,
    // amount and remark come from it.
    presenter_ = new RefundSubmitPresenter(
        std::move(source), std::move(refund), userId_, session, db_, this);
    QList<FileItemPtr> items;
    for (const QString &key : presenter_->initialImages())
        items << FileItem::forKey(key);
    images_ = new ImagePanelWidget(session, items, true, nullptr);
    images_->setVisible(!items.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(16, 12, 16, 16);
    form->setSpacing(8);
    form->addWidget(sourceTitle_);
    sourceBox_ = new QVBoxLayout;
    form->addLayout(sourceBox_);
    form->addSpacing(8);
    form->addWidget(infoTitle_);
    auto *accountHint = new QLabel;
    // No member points to this label; applyTheme() finds it by this object name, so the two
    // strings must stay equal.
    accountHint->setObjectName(QStringLiteral("hint"));
    accountHint->setText(S::current().refund_account_hint());
    form->addWidget(new RefundFormRow(
        accountTitle_, accountHint, accountValue_, [this] { chooseAccount(); }, content));
    form->addWidget(new RefundFormRow(
        timeTitle_, nullptr, timeValue_, [this] { chooseTime(); }, content));
    amount_->setMaxLength(12);
    amount_->setAlignment(Qt::AlignRight);
    amount_->setText(presenter_->initialAmountText());
    form->addWidget(new RefundFormRow(amountTitle_, nullptr, amount_, {}, content));
    remark_->setMaxLength(500);
    remark_->setText(presenter_->initialRemark());
    form->addWidget(new RefundFormRow(remarkTitle_, nullptr, remark_, {}, content));
    // With tags switched off the row is not built. showTags(), retranslate() and applyTheme()
    // therefore test the tag labels for null before using them.
    if (UserApiConfigs::isTagEnabled()) {
        tagsTitle_ = new QLabel;
        tagsValue_ = new QLabel;
        tagsValue_->setWordWrap(true);
        tagsValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tagsRow_ = new RefundFormRow(
            tagsTitle_, nullptr, tagsValue_, [this] { chooseTags(); }, content);
        form->addWidget(tagsRow_);
    }
    auto *imageCount = new QLabel;
    form->addWidget(new RefundFormRow(
        imageTitle_, nullptr, imageCount, [this] { switchImages(); }, content));
    form->addWidget(images_);
    form->addSpacing(16);
    form->addWidget(save_);
    form->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Enter in either field saves, as a click of Save would.
    connect(amount_, &QLineEdit::returnPressed, this, [this] { pressButton(save_); });
    connect(remark_, &QLineEdit::returnPressed, this, [this] { pressButton(save_); });
    // textEdited fires for the user's typing but not for setText(), so an amount written by the
    // currency dialog does not pass through onAmountChanged().
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString &text) {
        presenter_->onAmountChanged(text);
        showSource();
    });
    // The count label is the context object, so the connection ends when the label is deleted and
    // the captured pointer is not used after that.
    connect(images_, &ImagePanelWidget::itemsChanged, imageCount,
        [this, imageCount] { imageCount->setText(images_->state().countText()); });
    // The signal reports later changes only, so the starting count is set by hand.
    imageCount->setText(images_->state().countText());
}

RefundSubmitPage::~RefundSubmitPage() = default;

// The checks run in order: login, owner, refundable type. The first that fails returns false and
// no page opens. Login comes first because the owner check compares the bill with the session's
// user id.
bool RefundSubmitPage::newRefund(QWidget *context, const Bill &bill, UserSession &session)
{
    const S &s = S::current();
    if (!session.checkLogin(s.login_check_not()))
        return false;
    if (Bill::isOtherUserBill(&bill, session.userId())) {
        toast(s.error_can_not_option_other_bill());
        return false;
    }
    if (!bill.canRefund()) {
        toast(s.refund_not_support_type());
        return false;
    }
    gotoPage(context, new RefundSubmitPage(bill, std::nullopt, session));
    return true;
}

bool RefundSubmitPage::editRefund(QWidget *context, const Bill &bill, UserSession &session)
{
    if (bill.type != Bill::kTypeRefund) {
        toast(RefundSubmitPresenter::wrongTypeText());
        return false;
    }
    // The refund goes in as the second bill; its source is left empty, and the page shows whatever
    // the presenter publishes in sourceBill.
    gotoPage(context, new RefundSubmitPage(std::nullopt, bill, session));
    return true;
}

void RefundSubmitPage::onStart()
{
    // The watches are in place before the delayed load is scheduled, so the values it sets find
    // their listeners. Setting a presenter value is enough to redraw its row; the choosers rely on
    // that.
    presenter_->sourceBill.watch(this, [this](const auto &) { showSource(); });
    presenter_->asset.watch(this, [this](const auto &) { showAccount(); });
    presenter_->tags.watch(this, [this](const QList<Tag> &) { showTags(); });
    presenter_->time.watch(this, [this](const QDateTime &) { showTime(); });
    presenter_->busy.watch(this, [this](bool busy) { save_->setLoading(busy); });
    Timers::singleShot(kRefundLoadDelayMs, this, [this] { presenter_->loadDelayed(); });
}

void RefundSubmitPage::showSource()
{
    // Deleting the widget also takes it out of sourceBox_. When a bill was shown, sourceList_
    // pointed to this same object, so it must be cleared too; it stays null while the activity
    // indicator stands in for a missing source.
    delete sourceRow_;
    sourceList_ = nullptr;
    const std::optional<Bill> &source = presenter_->sourceBill.get();
    if (source) {
        // The row of the bill lists (amount net of its refunds and reimbursements, in its own
        // currency, with its account and explanations), not tappable and without divider.
        BillListViewOptions options;
        options.canClick = false;
        options.withDivider = false;
        options.row.showDate = true;
        options.row.fullDate = true;
        sourceList_ = new BillListView(session_, options, this);
        sourceList_->setShrinkWrap(true);
        sourceList_->billModel()->setBills({ *source });
        // Nothing to do on it: no stop of the page's Tab chain.
        sourceList_->setFocusPolicy(Qt::NoFocus);
        sourceRow_ = sourceList_;
    } else {
        sourceRow_ = new ActivityIndicator(10, this);
    }
    // Without an alignment the list fills the width of the form, while the indicator is centred at
    // its own size.
    sourceBox_->addWidget(sourceRow_, 0, source ? Qt::Alignment() : Qt::AlignHCenter);
    // The refundable amount is visible while the field is empty, with two decimals: 12.5 is shown
    // as "12.50".
    amount_->setPlaceholderText(QString::number(presenter_->refundableMoney(), 'f', 2));
}

// Called for a new account, a new language and a new theme, because the prompt is translated and
// the colour depends on whether an account is set.
void RefundSubmitPage::showAccount()
{
    const std::optional<Asset> &asset = presenter_->asset.get();
    accountValue_->setText(asset ? asset->name : S::current().common_to_select());
    TextStyle style = AppTheme::current().bodyLarge;
    if (!asset)
        style.color = AppTheme::current().hintColor;
    styleText(accountValue_, style);
}

void RefundSubmitPage::chooseTags()
{
    // The callback holds a guarded pointer instead of the page, so tags confirmed after the
    // presenter is gone are dropped. Setting them triggers showTags() through the watch.
    QPointer<RefundSubmitPresenter> presenter(presenter_);
    BillTagsSelectWidget::show(
        this, presenter_->tags.get(), session_,
        [presenter](const QList<Tag> &tags) {
            if (presenter)
                presenter->tags.set(tags);
        },
        db_);
}

void RefundSubmitPage::showTags()
{
    if (!tagsValue_)
        return;
    QStringList names;
    // Tags named "Food" and "Trip" are shown as "Food, Trip"; an empty list gives the prompt in
    // the hint colour.
    for (const Tag &tag : presenter_->tags.get())
        names << tag.name;
    tagsValue_->setText(
        names.isEmpty() ? S::current().common_to_select() : names.join(QStringLiteral(", ")));
    TextStyle style = AppTheme::current().bodyLarge;
    if (names.isEmpty())
        style.color = AppTheme::current().hintColor;
    styleText(tagsValue_, style);
}

void RefundSubmitPage::showTime()
{
    // The formatting helpers take seconds since the epoch; showTime_ decides whether hours and
    // minutes are included.
    const qint64 seconds = presenter_->time.get().toSecsSinceEpoch();
    timeValue_->setText(showTime_ ? time2DateTimeNoSecond(seconds) : time2Date(seconds));
}

void RefundSubmitPage::chooseAccount()
{
    ChooseAssetArgs args;
    // Choosing no account is allowed. The callback then passes an empty optional to the presenter,
    // and showAccount() shows the prompt again.
    args.canChooseNull = true;
    // The callback needs the sheet that is being constructed with it, so both share a pointer that
    // is filled once the constructor returns. QPointer becomes null when the sheet is deleted, and
    // closeRoute() is then skipped.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new ChooseAssetSheetWidget(
        [this, sheet](const std::optional<Asset> &asset) {
            if (*sheet)
                closeRoute(*sheet);
            presenter_->setAsset(asset);
        },
        session_, args, db_, userId_);
    showSheet(this, *sheet);
}

void RefundSubmitPage::chooseTime()
{
    // The source bill's time is the earliest one the picker offers, so the picker does not open
    // until that bill is known.
    const std::optional<Bill> &source = presenter_->sourceBill.get();
    if (!source) {
        toast(S::current().refund_source_bill_not_found());
        return;
    }
    // Moves the keyboard focus from the text fields to the page before the picker opens.
    setFocus();
    DatePickerWidget::Options options;
    options.initial = presenter_->time.get();
    options.timeEnabled = showTime_;
    options.earliest = QDateTime::fromSecsSinceEpoch(source->time);
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new DatePickerWidget(
        options,
        [this, picker](const QDateTime &time) {
            // Confirming stores the time and closes the picker; the second callback closes it and
            // leaves the time as it was.
            presenter_->time.set(time);
            if (*picker)
                closeRoute(*picker);
        },
        [picker] {
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker);
}

void RefundSubmitPage::switchImages()
{
    setFocus();
    // isHidden() reads the panel's own flag. isVisible() would also be false when just a parent is
    // hidden, and the toggle would then go the wrong way.
    images_->setVisible(images_->isHidden());
}

void RefundSubmitPage::openCurrencyDialog()
{
    setFocus();
    CurrencyConvertDialog::show(
        this, Bill::kTypeRefund, presenter_->asset.get(),
        presenter_->currencyDialogValues(amount_->text()),
        [this](const CurrencyValues &values) {
            // Confirming only fills in the amount. The user has to save again, and check() then
            // runs on the new text.
            amount_->setText(presenter_->onCurrencyConfirmed(values));
        },
        session_, db_);
}

void RefundSubmitPage::onSave()
{
    // Ignores another click or Enter while the presenter is busy.
    if (presenter_->busy.get())
        return;
    switch (presenter_->check(amount_->text())) {
    // Nothing is sent after a refusal. The cursor goes to the amount only when the source bill is
    // there.
    case RefundSubmitPresenter::Check::Refused:
        if (presenter_->sourceBill.get())
            amount_->setFocus();
        return;
    case RefundSubmitPresenter::Check::NeedCurrency:
        openCurrencyDialog();
        return;
    case RefundSubmitPresenter::Check::Ready:
        break;
    }
    // This test comes before getImageKeys() is read for the request, so a save is put off while
    // images are still being prepared.
    if (!images_->isImagePrepared()) {
        toast(S::current().bill_image_is_uploading());
        return;
    }
    // The amount is worked out once, so the request and save() get the same number.
    const double amount = presenter_->refundAmount(amount_->text());
    const Json request = presenter_->buildRequest(amount, remark_->text(), images_->getImageKeys());
    // The page is the context of the wait. If storing fails it stays open with the user's input in
    // place.
    whenDone(presenter_->save(amount, request), this, [this](bool stored) {
        if (stored)
            closePage();
    });
}

// The titles are created empty and get their words here. The account and tag rows are redrawn as
// well, since their prompts are translated text.
void RefundSubmitPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(presenter_->isEdit() ? s.refund_title_edit() : s.refund_title_add());
    sourceTitle_->setText(s.source_bill());
    infoTitle_->setText(s.refund_info());
    accountTitle_->setText(s.refund_account());
    timeTitle_->setText(s.refund_time());
    amountTitle_->setText(s.refund_money());
    remarkTitle_->setText(s.bill_remark_title());
    remark_->setPlaceholderText(s.common_click_to_input());
    imageTitle_->setText(s.bill_image_title());
    if (tagsTitle_)
        tagsTitle_->setText(s.tag());
    save_->setText(s.common_save());
    showAccount();
    showTags();
}

void RefundSubmitPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle group = theme.bodyMedium;
    group.weight = QFont::Bold;
    styleText(sourceTitle_, group);
    styleText(infoTitle_, group);
    // tagsTitle_ is null when tags are switched off, hence the test inside the loop.
    for (QLabel *title :
        { accountTitle_, timeTitle_, amountTitle_, remarkTitle_, tagsTitle_, imageTitle_ }) {
        if (title)
            styleText(title, theme.bodyLarge);
    }
    if (auto *hint = findChild<QLabel *>(QStringLiteral("hint")))
        styleText(hint, theme.bodySmall);
    styleText(timeValue_, theme.bodyLarge);
    // These two rows pick their colour by whether a value is set, so they are redrawn instead of
    // getting a fixed style.
    showAccount();
    showTags();
}
