/*
 * Builds the rows of the reimbursement form and ties them to a presenter that holds the account,
 * amount, time, conversion and busy state. Taps open pickers or dialogs whose results go into the
 * presenter; its watchers then call the show methods, which write the labels from the presenter's
 * current values. The done button runs the presenter's check, may ask for a currency conversion,
 * asks for confirmation and then completes. Pickers and dialogs answer later, so their callbacks
 * hold the form through a QPointer and do nothing to it once it is gone.
 */
#include "gui/reimburse/baoxiao_finish_sheet.h"

#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/reimburse/bx_finish_presenter.h"
#include "base/reimburse/select_bill_notifier.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/when_done.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

// A trailing value over a smaller second line (hidden while empty), then a right arrow.
QWidget *finishRowTrailing(QLabel *value, QLabel *extra)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    texts->addWidget(value);
    if (extra) {
        extra->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        extra->setVisible(false);
        texts->addWidget(extra);
    }
    row->addLayout(texts);
    row->addWidget(buildArrowIndicator());
    return box;
}

// The box layout under `layout` that holds `widget` directly; null for none.
QBoxLayout *finishLayoutHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = finishLayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// Hiding the empty label gives its height back to the row, so the value stands alone in the
// middle.
void setExtraText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

BoxiaoFinishSheet::BoxiaoFinishSheet(bool asSheet, SelectBillNotifier &selection, QString userId,
    UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , asSheet_(asSheet)
    , selection_(selection)
    , db_(db)
    , userId_(std::move(userId))
    , session_(session)
    , amountTitle_(nullptr) // the rows' own title labels, taken below
    , amountValue_(new QLabel)
    , amountExtra_(new QLabel)
    , timeTitle_(nullptr)
    , timeValue_(new QLabel)
    , done_(new ProcessButton(QString(), [this] { onNext(); }))
{
    // The asset and bill time settings are read once here, so a form already on show keeps the
    // rows and time format it started with. The presenter is a child of the form and is deleted
    // with it.
    presenter_ = new BxFinishPresenter(selection_, userId_, session_, UserApiConfigs::isAssetOpen(),
        UserApiConfigs::isBillTimeOpen(), db_, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A sheet of its own says what it is for and can be closed; inline, the panel around it does.
    if (asSheet_) {
        header_ = new SimpleSheetHeaderWidget(QString());
        layout->addWidget(header_);
    }
    // Without accounts the row is not made and its three label pointers stay null; showAccount(),
    // retranslate() and applyTheme() test for that.
    if (presenter_->accountsOn()) {
        accountValue_ = new QLabel;
        accountExtra_ = new QLabel;
        auto *row = new OptionItem(QString(), finishRowTrailing(accountValue_, accountExtra_),
            QString(), [this] { chooseAccount(); });
        accountTitle_ = row->titleLabel();
        layout->addWidget(row);
    }
    // The amount row's title carries the rules' help icon.
    auto *amountRow = new OptionItem(QString(), finishRowTrailing(amountValue_, amountExtra_),
        QString(), [this] { inputMoney(); });
    amountTitle_ = amountRow->titleLabel();
    help_ = new IconButton(Icons::kHelp, amountRow);
    help_->setIconSize(16);
    help_->setButtonSize(24);
    connect(help_, &QAbstractButton::clicked, this, [this] { showRules(); });
    // The title label is moved out of its box into a new horizontal line with the help icon, and
    // that line takes the label's old place. The index is read before the removal, since
    // afterwards the label can no longer be found. With the title at index 0, for example, the
    // line goes in at 0 and whatever followed the title stays below it. The stretch keeps the icon
    // next to the text.
    if (QBoxLayout *titleBox = finishLayoutHolding(amountRow->layout(), amountTitle_)) {
        const int at = titleBox->indexOf(amountTitle_);
        if (at >= 0) {
            auto *line = new QHBoxLayout;
            line->setSpacing(4);
            titleBox->removeWidget(amountTitle_);
            line->addWidget(amountTitle_);
            line->addWidget(help_);
            line->addStretch(1);
            titleBox->insertLayout(at, line);
        }
    }
    layout->addWidget(amountRow);
    auto *timeRow = new OptionItem(
        QString(), finishRowTrailing(timeValue_, nullptr), QString(), [this] { chooseTime(); });
    timeTitle_ = timeRow->titleLabel();
    layout->addWidget(timeRow);
    auto *buttonBox = new QWidget;
    auto *buttonLayout = new QVBoxLayout(buttonBox);
    buttonLayout->setContentsMargins(16, 16, 16, 16);
    buttonLayout->addWidget(done_);
    layout->addWidget(buttonBox);
    // In a sheet the spare height gathers below the button instead of spreading between the rows.
    if (asSheet_)
        layout->addStretch(1);
    presenter_->loadLastInAsset();
}

BoxiaoFinishSheet::~BoxiaoFinishSheet() = default;

void BoxiaoFinishSheet::onStart()
{
    // The second line of the account row depends on both the account and the conversion, so a
    // change of either redraws the whole row.
    presenter_->account.watch(this, [this](const auto &) { showAccount(); });
    presenter_->conversion.watch(this, [this](const auto &) { showAccount(); });
    presenter_->customAmount.watch(this, [this](const auto &) { showAmount(); });
    presenter_->time.watch(this, [this](const QDateTime &) { showTime(); });
    presenter_->busy.watch(this, [this](bool busy) { done_->setLoading(busy); });
    // The amount row shows the selection's total, alone or under a custom amount, so it follows
    // the selection as well as the presenter.
    connect(&selection_, &StateHolderBase::changed, this, [this] { showAmount(); });
}

void BoxiaoFinishSheet::showAccount()
{
    if (!accountValue_)
        return;
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const std::optional<Asset> &account = presenter_->account.get();
    accountValue_->setText(account ? account->name : s.common_not_select());
    TextStyle style = rowValueStyle();
    style.color = account ? theme.textMain : theme.hintColor;
    styleText(accountValue_, style);
    QString extra;
    const std::optional<CurrencyValues> &conversion = presenter_->conversion.get();
    // The second line shows what the account receives, in the account's own currency; an account
    // without a currency counts as one in the base currency. If 100 USD converts to 700 CNY, an
    // account in CNY shows +700 and one in USD shows +100. With a third currency the text stays
    // empty and the line is hidden. The target is tested first, so it wins if both sides name the
    // same currency.
    if (account && conversion) {
        const QString base = MoneySettings::current().getBaseCurrency();
        const QString accountCurrency = account->currency.isEmpty() ? base : account->currency;
        if (accountCurrency == conversion->targetSymbol)
            extra = QStringLiteral("+")
                + formatMoney(conversion->targetValue, -1,
                    CurrencySigns::getCurrencySign(conversion->targetSymbol));
        else if (accountCurrency == conversion->srcSymbol)
            extra = QStringLiteral("+")
                + formatMoney(conversion->srcValue, -1,
                    CurrencySigns::getCurrencySign(conversion->srcSymbol));
    }
    setExtraText(accountExtra_, extra);
}

void BoxiaoFinishSheet::showAmount()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const QString sign = CurrencySigns::getCurrencySign(presenter_->sourceCurrency());
    TextStyle style = rowValueStyle();
    // A custom amount is set off by colour, with the selection's total beneath it: 80 typed for
    // bills worth 100 shows 80 above and 100 below. Without one the total is the value, and the
    // empty extra text removes a total left from before.
    if (presenter_->customAmount.get()) {
        amountValue_->setText(formatMoney(*presenter_->customAmount.get(), -1, sign));
        style.color = theme.colorScheme.secondary;
        setExtraText(amountExtra_,
            s.baoxiao_money_total_select() + s.common_label_colon()
                + formatMoney(presenter_->selectionTotal(), -1, sign));
    } else {
        amountValue_->setText(formatMoney(presenter_->selectionTotal(), -1, sign));
        style.color = theme.textMain;
        setExtraText(amountExtra_, QString());
    }
    styleText(amountValue_, style);
}

void BoxiaoFinishSheet::showTime()
{
    const qint64 seconds = presenter_->time.get().toSecsSinceEpoch();
    timeValue_->setText(
        presenter_->billTimesOn() ? time2DateTimeNoSecond(seconds) : time2Date(seconds));
}

void BoxiaoFinishSheet::chooseAccount()
{
    ChooseAssetArgs args;
    args.canChooseNull = true;
    args.title = S::current().baoxiao_in_assest();
    // The callback has to close a sheet that does not exist yet when the lambda is made. Both
    // share this holder, which is filled once the sheet is constructed; the QPointer inside turns
    // null when the sheet is deleted, so closeRoute() is not called on a dead widget.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    QPointer<BoxiaoFinishSheet> self(this);
    *sheet = new ChooseAssetSheetWidget(
        [self, sheet](const std::optional<Asset> &asset) {
            if (*sheet)
                closeRoute(*sheet);
            if (self)
                self->presenter_->setAccount(asset);
        },
        session_, args, db_, userId_);
    showSheet(this, *sheet);
}

void BoxiaoFinishSheet::inputMoney()
{
    TextFieldDialogArgs args;
    args.barrierDismissible = true;
    args.title = S::current().baoxiao_custom_money();
    // The amount that currently applies is only a hint, so the field starts without it as typed
    // text.
    args.hint = NXMoneyFormatter::format(presenter_->finalMoney(), false, false);
    args.inputFormatters = NXMoneyFormatter::getInputFormatterForMoney();
    args.keyboardType = KeyboardType::Decimal;
    QPointer<BoxiaoFinishSheet> self(this);
    // A refused amount keeps the dialog with what was typed (the toast says why).
    args.acceptText = [self](const QString &text) {
        // The result of setCustomAmountText() decides whether the dialog may close. If the form is
        // gone the answer is true, so the dialog is not held open for nobody.
        return !self || self->presenter_->setCustomAmountText(text);
    };
    showTextFieldAlertDialog(this, std::move(args));
}

void BoxiaoFinishSheet::chooseTime()
{
    DatePickerWidget::Options options;
    options.initial = presenter_->time.get();
    options.timeEnabled = presenter_->billTimesOn();
    // The same shared holder as in chooseAccount(), here for two callbacks: the first stores the
    // time and closes the picker, the second closes it and leaves the time as it was.
    auto picker = std::make_shared<QPointer<QWidget>>();
    QPointer<BoxiaoFinishSheet> self(this);
    *picker = new DatePickerWidget(
        options,
        [self, picker](const QDateTime &time) {
            if (self)
                self->presenter_->time.set(time);
            if (*picker)
                closeRoute(*picker);
        },
        [picker] {
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker);
}

void BoxiaoFinishSheet::showRules()
{
    const S &s = S::current();
    const QList<TileItem> tiles {
        { s.baoxiao_money_rule1_title(), s.baoxiao_money_rule1_hint(),
            ServerHostConfig::getResUrl(QStringLiteral("app/bx_money_order.svg")) },
        { s.baoxiao_money_rule2_title(), s.baoxiao_money_rule2_hint(),
            ServerHostConfig::getResUrl(QStringLiteral("app/bx_money_substract.svg")) },
        { s.baoxiao_money_rule3_title(), s.baoxiao_money_rule3_hint(),
            ServerHostConfig::getResUrl(QStringLiteral("app/bx_money_custom.svg")) },
    };
    showSheet(this, new TileTipsListSheet(s.baoxiao_money_rules(), tiles));
}

// Passes no account while accounts are off. The confirmed values go to the presenter, and nothing
// in this callback calls onNext() again.
void BoxiaoFinishSheet::openConversion()
{
    QPointer<BoxiaoFinishSheet> self(this);
    CurrencyConvertDialog::show(
        this, Bill::kTypeBaoxiaoRecord,
        presenter_->accountsOn() ? presenter_->account.get() : std::nullopt,
        presenter_->conversionDialogValues(),
        [self](const CurrencyValues &values) {
            if (self)
                self->presenter_->onConversionConfirmed(values);
        },
        session_, db_);
}

void BoxiaoFinishSheet::onNext()
{
    // Ignores a tap while a reimbursement is still running, so the same bills are not submitted
    // twice.
    if (presenter_->busy.get())
        return;
    const S &s = S::current();
    // Only Ready leaves the switch; the other results end this attempt, after a notice for mixed
    // currencies or the conversion dialog where one is needed.
    switch (presenter_->check()) {
    case BxFinishPresenter::Check::NoMoney:
        return;
    case BxFinishPresenter::Check::MixedCurrencies:
        showDialogReact(this, s.common_tips(), s.baoxiao_can_not_select_multiple_currency(),
            { .confirmText = s.common_i_see(),
                .themeColor = AppTheme::current().colorScheme.error,
                .withCancel = false });
        return;
    case BxFinishPresenter::Check::NeedConversion:
        openConversion();
        return;
    case BxFinishPresenter::Check::Ready:
        break;
    }
    QPointer<BoxiaoFinishSheet> self(this);
    whenDone(showDialogReact(this, s.common_tips(), presenter_->confirmMessage()), this,
        [self](bool confirmed) {
            if (confirmed && self)
                self->doBaoXiao();
        });
}

void BoxiaoFinishSheet::doBaoXiao()
{
    whenDone(presenter_->complete(), this, [this](bool done) {
        // Only a sheet closes itself. The inline form belongs to the action panel, which keeps or
        // removes it according to the selection. After a failure the sheet stays open with its
        // input.
        if (done && asSheet_)
            closePage();
    });
}

void BoxiaoFinishSheet::retranslate()
{
    const S &s = S::current();
    if (header_)
        header_->titleLabel()->setText(s.baoxiao_again());
    if (accountTitle_)
        accountTitle_->setText(s.baoxiao_in_assest());
    amountTitle_->setText(s.baoxiao_money());
    timeTitle_->setText(s.baoxiao_time());
    done_->setText(s.baoxiao_done());
    // These rows mix translated words with values, so their texts are composed again rather than
    // set once.
    showAccount();
    showAmount();
    showTime();
}

void BoxiaoFinishSheet::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    help_->setIconColor(theme.hintColor);
    TextStyle small = theme.bodySmall;
    small.color = theme.hintColor;
    styleText(amountExtra_, small);
    if (accountExtra_)
        styleText(accountExtra_, small);
    // The colours of these values depend on their state (account chosen or not, custom amount or
    // total), so the show methods pick them again from the new theme.
    showAccount();
    showAmount();
}
