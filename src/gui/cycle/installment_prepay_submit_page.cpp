/*
 * Collects the paying account, amount, fee, time, remark and images of a pre-payment and leads on
 * to its preview. The presenter holds the entered values: text edits are passed to it as they
 * happen, while the images are handed over only when Next is pressed. In the other direction the
 * page watches the presenter's plan asset, paying asset and time, and redraws the matching row
 * when one changes. Next runs the presenter's check, and anything but a ready result ends in a
 * toast or the currency dialog. The preview gets finished bills and values, and its success closes
 * this page too.
 */
#include "gui/cycle/installment_prepay_submit_page.h"

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/currency/currency_helper.h"
#include "base/cycle/installment_prepay_presenter.h"
#include "base/intl/s.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"
#include "base/utils/toast.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/cycle/installment_prepay_preview_page.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/first_paint.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

// Rows of one group, one under the other on a card.
QWidget *prepayGroup(const QList<QWidget *> &rows)
{
    // The rows are put straight into the card's layout, which makes them children of the card.
    auto *card = new CardFrame;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *row : rows)
        column->addWidget(row);
    return card;
}

QLabel *prepaySmall(const QString &text, bool bold = false)
{
    auto *label = new ThemedLabel(text, [bold] {
        TextStyle style = AppTheme::current().bodySmall;
        if (bold)
            style.weight = QFont::Bold;
        return style;
    });
    label->setWordWrap(true);
    return label;
}

} // namespace

// showTime_ is settled once, here, and is true only with a signed-in user and the bill time
// setting on. It drives both the text of the date row and the picker, so the two agree about
// showing hours and minutes.
InstallmentPrePaySubmitPage::InstallmentPrePaySubmitPage(
    const Installment &plan, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , showTime_(!session.userId().isEmpty() && UserApiConfigs::isBillTimeOpen())
    , presenter_(new InstallmentPrePayPresenter(plan, session.userId(), session.currentBookId(),
          UserApiConfigs::getBaseCurrency(), db, this))
{
    setObjectName(QStringLiteral("InstallmentPrePaySubmitPage"));
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    bar_ = NXAppBar::build(s.installment_pre_pay(), { .scrollTarget = scroll });
    layout->addWidget(bar_);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(12);

    auto *hintCard = new CardFrame;
    auto *hintBox = new QVBoxLayout(hintCard);
    hintBox->setContentsMargins(16, 12, 16, 12);
    hintBox->addWidget(prepaySmall(s.installment_pre_pay_hint()));
    column->addWidget(hintCard);

    // The value labels start empty; showPlanAsset, showFromAsset and showTime fill and style them
    // later.
    planAsset_ = buildRowValue(QString());
    left_ = buildRowValue(QString());
    column->addWidget(
        prepayGroup({ new OptionItem(s.installment_pre_pay_target_asset(), planAsset_),
            new OptionItem(s.installment_left_money_and_fee(), left_) }));

    fromAsset_ = buildRowValue(QString());
    auto *fromRow = new OptionItem(
        s.installment_pre_pay_from_asset(), fromAsset_, QString(), [this] { chooseFromAsset(); });
    auto *amountRow = new OptionEditItem(s.title_pay_money(),
        { .hint = QStringLiteral("0.00"), .isMoney = true, .maxLength = 12, .maxLines = 1 });
    auto *feeRow = new OptionEditItem(s.installment_pre_pay_fee(),
        { .hint = QStringLiteral("0.00"), .isMoney = true, .maxLength = 12, .maxLines = 1 });
    amount_ = amountRow->lineEdit();
    fee_ = feeRow->lineEdit();
    column->addWidget(prepayGroup({ fromRow, amountRow, feeRow }));

    time_ = buildRowValue(QString());
    auto *timeRow
        = new OptionItem(s.title_pay_debt_date(), time_, QString(), [this] { chooseTime(); });
    // The field gets the presenter's remark before textChanged is connected below, so the starting
    // text is not sent back as an edit.
    remark_ = new OptionEditItem(s.remark(),
        { .hint = s.common_click_to_input(),
            .maxLength = 500,
            .maxLines = 8,
            .text = presenter_->remark() });
    imageCount_ = buildRowValue(QString());
    images_ = new ImagePanelWidget(session, {}, false, nullptr);
    images_->hide();
    // The row folds the image panel in and out. isHidden() looks at the panel's own state, not at
    // whether the page around it is on screen. Taking the focus first ends typing in the text
    // fields.
    auto *imageRow = new OptionItem(s.bill_image_title(), imageCount_, QString(), [this] {
        setFocus();
        images_->setVisible(images_->isHidden());
    });
    column->addWidget(prepayGroup({ timeRow, remark_, imageRow, images_ }));

    next_ = new NXButtonCommon(s.common_next(), [this] { startPreview(); });
    column->addWidget(next_);

    auto *rules = new QVBoxLayout;
    rules->setContentsMargins(4, 4, 4, 0);
    rules->setSpacing(6);
    rules->addWidget(prepaySmall(s.installment_pre_pay_rules(), true));
    for (const QString &rule : { s.installment_pre_pay_rule1(), s.installment_pre_pay_rule2(),
             s.installment_pre_pay_rule3() })
        rules->addWidget(prepaySmall(rule));
    column->addLayout(rules);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Raw text goes to the presenter on each change, including unfinished or empty input; the
    // verdict on it waits for check() in startPreview.
    connect(remark_, &OptionEditItem::textChanged, this,
        [this](const QString &text) { presenter_->setRemark(text); });
    connect(amount_, &QLineEdit::textChanged, this,
        [this](const QString &text) { presenter_->setAmountText(text); });
    connect(fee_, &QLineEdit::textChanged, this,
        [this](const QString &text) { presenter_->setFeeText(text); });
    connect(images_, &ImagePanelWidget::itemsChanged, this,
        [this] { imageCount_->setText(images_->state().countText()); });
    // The signal above reports changes only, so the count for the starting state is set by hand.
    imageCount_->setText(images_->state().countText());
}

void InstallmentPrePaySubmitPage::onStart()
{
    // The watchers come before the load, so that the loaded plan asset reaches showPlanAsset. The
    // load itself waits for the first paint, and the page appears without waiting for it.
    presenter_->planAsset.watch(this, [this](const auto &) { showPlanAsset(); });
    presenter_->fromAsset.watch(this, [this](const auto &) { showFromAsset(); });
    presenter_->time.watch(this, [this](qint64) { showTime(); });
    afterFirstPaint(this, this, [this] { presenter_->loadPlanAsset(); });
}

void InstallmentPrePaySubmitPage::retranslate()
{
    // Both rows show a translated placeholder while no asset is set, so they are built again in
    // the new language.
    showPlanAsset();
    showFromAsset();
}

void InstallmentPrePaySubmitPage::applyTheme()
{
    // The styles were set from the theme in force at that time, so all rows styled by hand must be
    // styled again.
    showPlanAsset();
    showFromAsset();
    showTime();
}

void InstallmentPrePaySubmitPage::showPlanAsset()
{
    const std::optional<Asset> &asset = presenter_->planAsset.get();
    const ThemeData &theme = AppTheme::current();
    planAsset_->setText(asset ? asset->name : S::current().common_to_select());
    styleText(planAsset_, asset ? theme.bodyMedium : theme.bodySmall);
    // Without an asset a null pointer is passed, and the helper decides on the sign. The rest of
    // the plan reads as principal plus interest, each with the sign: 1000 and 50 give two parts
    // joined by a plus, while a fee of 0 leaves the principal alone.
    const QString sign = CurrencyHelper::getAssetSign(asset ? &*asset : nullptr);
    const Installment &plan = presenter_->plan();
    QString left = sign + formatMoney(plan.money);
    if (plan.fee > 0)
        left += u'+' + sign + formatMoney(plan.fee);
    left_->setText(left);
}

void InstallmentPrePaySubmitPage::showFromAsset()
{
    const std::optional<Asset> &asset = presenter_->fromAsset.get();
    const ThemeData &theme = AppTheme::current();
    fromAsset_->setText(asset ? asset->name : S::current().common_to_select());
    // The accent colour marks a chosen account, the hint colour the placeholder.
    TextStyle style = theme.bodyMedium;
    style.color = asset ? theme.colorScheme.secondary : theme.hintColor;
    styleText(fromAsset_, style);
}

void InstallmentPrePaySubmitPage::showTime()
{
    const qint64 seconds = presenter_->time.get();
    time_->setText(showTime_ ? time2DateTimeNoSecond(seconds) : time2Date(seconds));
    TextStyle style = AppTheme::current().bodyMedium;
    style.color = AppTheme::current().colorScheme.secondary;
    styleText(time_, style);
}

void InstallmentPrePaySubmitPage::chooseFromAsset()
{
    ChooseAssetArgs args;
    args.assetStatus = -1;
    // The plan's own card is left out, as it is the target of the payment and cannot also be its
    // source. A plan without a card id excludes nothing.
    if (presenter_->plan().assetid)
        args.excludeIds = { *presenter_->plan().assetid };
    // The callback is made before the sheet exists, so it captures a shared holder that the
    // assignment below fills. The QPointer inside turns null once the sheet is destroyed, which
    // keeps the callback from closing a deleted widget.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new ChooseAssetSheetWidget(
        [this, sheet](const std::optional<Asset> &asset) {
            if (*sheet)
                closeRoute(*sheet);
            // An answer without an asset closes the sheet but keeps the earlier choice.
            if (asset)
                presenter_->setFromAsset(*asset);
        },
        session_, args, db_, session_.userId(), nullptr);
    showSheet(this, *sheet);
}

void InstallmentPrePaySubmitPage::chooseTime()
{
    setFocus();
    DatePickerWidget::Options options;
    options.initial = localDateTime(presenter_->time.get());
    options.timeEnabled = showTime_;
    // The same shared holder as in chooseFromAsset, here used by both callbacks.
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new DatePickerWidget(
        options,
        [this, picker](const QDateTime &time) {
            // Setting the value is enough to update the row, since showTime watches it. The second
            // callback only closes the picker, so cancelling leaves the time as it was.
            presenter_->time.set(time.toSecsSinceEpoch());
            if (*picker)
                closeRoute(*picker);
        },
        [picker] {
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker);
}

void InstallmentPrePaySubmitPage::openCurrencyDialog()
{
    // Serves both conversions; the presenter supplies the values for the one that is due. The
    // callback only stores the result and does not go on to the preview, so Next has to be pressed
    // again. The check then runs anew and can ask for the other conversion.
    setFocus();
    CurrencyConvertDialog::show(
        this, Bill::kTypeTransfer, presenter_->fromAsset.get(),
        presenter_->conversionDialogValues(),
        [this](const CurrencyValues &values) { presenter_->convertCurrency(values); }, session_,
        db_);
}

void InstallmentPrePaySubmitPage::startPreview()
{
    const S &s = S::current();
    // Must come before check(), which can only report images still uploading if it knows their
    // current state. Missing keys are passed as an empty list.
    presenter_->setImages(
        images_->getImageKeys().value_or(QStringList()), images_->isImagePrepared());
    using Check = InstallmentPrePayPresenter::Check;
    // Only Ready leaves the switch; each other result returns, so the preview is never built from
    // input that did not pass.
    switch (presenter_->check()) {
    case Check::NoFromAsset:
        return toast(s.installment_pre_pay_wrong_from_asset());
    case Check::NoAmount:
        amount_->setFocus();
        return toast(s.alert_no_money());
    case Check::WrongFee:
        return toast(s.installment_pre_pay_wrong_fee());
    case Check::NeedTransferConversion:
    case Check::NeedSpendConversion:
        return openCurrencyDialog();
    case Check::ImagesUploading:
        return toast(s.bill_image_is_uploading());
    case Check::Ready:
        break;
    }
    // The preview keeps its callback for as long as it lives, and this page may be gone by then.
    // The guarded pointer turns null in that case, where a captured `this` would dangle.
    QPointer<InstallmentPrePaySubmitPage> self(this);
    // The bills and the request are taken now, so later changes in the presenter do not reach an
    // open preview. The user id is the presenter's, fixed when this page was opened, not the
    // session's current one: the preview compares the two to notice a change of user.
    gotoPage(this,
        new InstallmentPrePayPreviewPage(
            presenter_->previewBills(), presenter_->requestValues(), presenter_->userId(), session_,
            [self](bool saved) {
                if (saved && self)
                    self->closePage();
            },
            db_));
}
