/*
 * Shows and edits one account through a form whose state is split in two. Type, limit, days,
 * currency and switches live in the presenter, and `refresh` copies them into the rows whenever
 * `revision` reports. The typed name, remark and balance live only in their fields and are handed
 * over when saving or when checking for unsaved work. Taps and pickers call the presenter's
 * setters. In the other direction the presenter, given this page as its dialogs, can ask it to
 * show a dialog, focus a field or close. Pickers answer later through callbacks, so most flows
 * here end in a lambda.
 */
#include "gui/asset/asset_submit_page.h"

#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/texts/record_texts.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/responsive.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_diff_page.h"
#include "gui/asset/asset_form_rows.h"
#include "gui/asset/asset_icon_widget.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/asset/choose_date_sheet.h"
#include "gui/asset/set_credit_pay_date_sheet.h"
#include "gui/asset/shared_limit_widget.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/button_keys.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kSubmitIconSize = 24;
// The smallest size of the editor as a dialog, so its rows never squeeze (the window still
// bounds it).
constexpr int kSubmitMinWidth = 480;
constexpr int kSubmitMinHeight = 600;

// A gap between groups of rows.
QWidget *submitGap()
{
    auto *gap = new QWidget;
    gap->setFixedHeight(12);
    return gap;
}

// Takes the left clicks on the text of a row's title for `onTap`, so that they never reach the
// row: the statement-day rule's title explains the rule, while a tap elsewhere on its row
// toggles the switch. A press past the end of the text (the label fills the row's width) is the
// row's.
class TitleTapFilter : public QObject
{
public:
    // The title is the filter's parent, so the filter is destroyed with the label it watches. The
    // caller still has to install it.
    TitleTapFilter(QLabel *title, std::function<void()> onTap)
        : QObject(title)
        , title_(title)
        , onTap_(std::move(onTap))
    { }

protected:
    // Returning true keeps an event from the label and so from the row beneath it; returning false
    // lets it go on as usual. A press that was taken must have its release taken too, and
    // `pressed_` carries that from one event to the other.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != title_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !onText(mouse->position().toPoint()))
                return false;
            // A double click arrives as press, release, double click, release. Only the first
            // press sets the flag, so the second release finds it false and `onTap_` runs once,
            // not twice.
            pressed_ = event->type() == QEvent::MouseButtonPress;
            mouse->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!pressed_ || mouse->button() != Qt::LeftButton)
                return false;
            // Cleared before the callback, so that no press is still pending if `onTap_` leads to
            // more mouse events.
            pressed_ = false;
            mouse->accept();
            // A release outside the label cancels the tap but is still swallowed. Here the whole
            // label counts, not just its text, so a small slip past the last letter is still a
            // tap.
            if (title_->rect().contains(mouse->position().toPoint()))
                onTap_();
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool onText(QPoint at) const
    {
        // Only the horizontal position matters: with text 120 pixels wide, a press at 120 is the
        // title's and one at 121 is the row's. The width is measured each time because the title
        // changes with the language.
        const int textWidth = title_->fontMetrics().horizontalAdvance(title_->text());
        return at.x() <= textWidth; // left-aligned; a wrapped title fills the label
    }

    QLabel *title_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

} // namespace

AssetSubmitPage::AssetSubmitPage(
    AssetSubmitArgs args, UserSession &session, Database *db, QString userId, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , userId_(userId.isEmpty() ? session.userId() : std::move(userId))
    , bar_(NXAppBar::build(QString()))
    , typeName_(buildRowValue(QString()))
    , limit_(new SetCreditLimitWidget)
    , installValue_(buildRowValue(QString()))
    , stateValue_(buildRowValue(QString()))
    , stateClear_(new IconButton(Icons::kClearFilled))
    , payValue_(buildRowValue(QString()))
    , payClear_(new IconButton(Icons::kClearFilled))
    , stateInHelp_(new IconButton(Icons::kHelp))
    , currencyValue_(buildRowValue(QString()))
{
    // Created in the body, not in the initializer list: `presenter_` is declared before `db_`,
    // `session_` and `userId_`, so there it would be initialized before the members it is given.
    // `args` is moved away here; the initial texts below come from the presenter.
    presenter_ = new AssetSubmitPresenter(std::move(args), this, userId_, session_, db_,
        UserApiConfigs::isMultiCurrencyOpen(), UserApiConfigs::getBaseCurrency(), this);
    const S &s = S::current();

    QVBoxLayout *column
        = buildFormScroll(this, bar_, QStringLiteral("assetSubmitContent"), 0).column;

    // Type and bank.
    auto *typeTrailing = new QWidget;
    auto *typeLayout = new QHBoxLayout(typeTrailing);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(6);
    // Left empty until `refresh` puts the icon in. A layout of its own keeps the icon's place
    // before the name when the icon is replaced.
    typeIconBox_ = new QHBoxLayout;
    typeIconBox_->setContentsMargins(0, 0, 0, 0);
    typeLayout->addLayout(typeIconBox_);
    // The same width that `refresh` elides the name to; change both together.
    typeName_->setMaximumWidth(220);
    typeLayout->addWidget(typeName_);
    typeLayout->addWidget(buildArrowIndicator());
    typeRow_ = new OptionItem(
        s.account_type(), typeTrailing, QString(), [this] { openTypePicker(); }, formRowOnCardBg());
    column->addWidget(formRowGroup({ typeRow_ }));
    column->addWidget(submitGap());

    // The handler reads `save_` when the input is submitted, not now, which is why the field may
    // be built before the button exists.
    name_ = new OptionEditItem(s.asset_submit_name(),
        { .decoration = formRowOnCardBg(),
            .hint = s.common_click_to_input(),
            // No cut at the limit: a longer name stays whole and Save says why it refuses it.
            .onSubmitted = [this](const QString &) { pressButton(save_); },
            .text = presenter_->initialName() });
    remark_ = new OptionEditItem(s.remark_not_must(),
        { .decoration = formRowOnCardBg(),
            .hint = s.common_click_to_input(),
            .maxLength = AssetSubmitPresenter::kRemarkMaxLength,
            .maxLines = 4,
            .text = presenter_->initialRemark() });
    column->addWidget(formRowGroup({ name_, remark_ }));
    column->addWidget(submitGap());

    // Limit and balance.
    limitRow_ = new OptionItem(
        s.account_credit_limit(), limit_, QString(), [this] { openLimitOptions(); },
        formRowOnCardBg());
    // No initial text is given: the amount arrives through the watch on `balanceText` in
    // `onStart`.
    balance_ = new OptionEditItem(s.account_money(),
        { .decoration = formRowOnCardBg(),
            .hint = NXMoneyFormatter::getEmptyMoneyHint(),
            .isMoney = true,
            .keyboardType = KeyboardType::Decimal,
            .maxLength = AssetSubmitPresenter::kMoneyMaxLength,
            .onSubmitted = [this](const QString &) { pressButton(save_); },
            .subTitle = s.account_credit_debt_hint() });
    // The empty handler makes this row for reading only. `refresh` decides whether it is seen.
    installRow_ = new OptionItem(
        s.asset_submit_exist_installment(), installValue_, QString(), {}, formRowOnCardBg());

    // The card's days.
    stateRow_ = new OptionItem(
        s.account_state_date(), buildDayTrailing(stateValue_, stateClear_), QString(),
        [this] { openStateDateSheet(); }, formRowOnCardBg());
    // -1 stands for no day: `refresh` counts a day as set from 1 up, so the row goes back to its
    // "select" text and the clear button disappears.
    connect(stateClear_, &QAbstractButton::clicked, this, [this] { presenter_->setStateDate(-1); });
    payRow_ = new OptionItem(
        s.account_pay_date(), buildDayTrailing(payValue_, payClear_), QString(),
        [this] { openPayDateSheet(); }, formRowOnCardBg());
    // For the repayment day an empty string, not a number, means that none is set.
    connect(
        payClear_, &QAbstractButton::clicked, this, [this] { presenter_->setPayDate(QString()); });
    auto *stateInTrailing = new QWidget;
    auto *stateInLayout = new QHBoxLayout(stateInTrailing);
    stateInLayout->setContentsMargins(0, 0, 0, 0);
    stateInHelp_->setFixedSize(24, 24);
    stateInHelp_->setCursor(Qt::PointingHandCursor);
    connect(stateInHelp_, &QAbstractButton::clicked, this, [this] { showStateInHelp(); });
    // The switch and its row both go through `setStateIn`, and `refresh` copies the presenter's
    // value back to the switch, so the presenter's flag is the one that counts.
    stateIn_ = new NXSwitchWidget(
        presenter_->stateIn(), [this](bool on) { presenter_->setStateIn(on); });
    stateInLayout->addWidget(stateInHelp_);
    stateInLayout->addWidget(stateIn_);
    // The row inverts the presenter's flag, not the switch's own state, so a tap starts from the
    // value that will be saved.
    stateInRow_ = new OptionItem(
        s.account_state_date_incount(), stateInTrailing, QString(),
        [this] { presenter_->setStateIn(!presenter_->stateIn()); }, formRowOnCardBg());
    stateInRow_->titleLabel()->installEventFilter(
        new TitleTapFilter(stateInRow_->titleLabel(), [this] { showStateInHelp(); }));
    column->addWidget(
        formRowGroup({ limitRow_, balance_, installRow_, stateRow_, payRow_, stateInRow_ }));
    column->addWidget(submitGap());

    // Currency and counting.
    auto *currencyTrailing = new QWidget;
    auto *currencyLayout = new QHBoxLayout(currencyTrailing);
    currencyLayout->setContentsMargins(0, 0, 0, 0);
    currencyLayout->addWidget(currencyValue_);
    currencyLayout->addWidget(buildArrowIndicator());
    currencyRow_ = new OptionItem(
        s.asset_currency(), currencyTrailing, s.asset_currency_hint(),
        [this] { onClickCurrency(); }, formRowOnCardBg());
    count_ = new NXSwitchWidget(
        presenter_->incount(), [this](bool on) { presenter_->setIncount(on); });
    // Works like the statement-day row: the tap inverts the presenter's flag, and the switch
    // follows in `refresh`.
    countRow_ = new OptionItem(
        s.account_in_count(), count_, s.account_in_count_hint(),
        [this] { presenter_->setIncount(!presenter_->incount()); }, formRowOnCardBg());
    column->addWidget(formRowGroup({ currencyRow_, countRow_ }));
    column->addSpacing(24);
    save_ = new ProcessButton(s.common_save(), [this] { onSave(); });
    column->addWidget(save_);
    column->addStretch(1);
}

AssetSubmitPage::~AssetSubmitPage() = default;

AssetSubmitPage *AssetSubmitPage::show(QWidget *context, AssetSubmitArgs args, UserSession &session)
{
    auto *page = new AssetSubmitPage(std::move(args), session);
    // The size of the window around `context` picks the form once, at opening. The minimum size is
    // set only for the dialog; a page of its own must be free to shrink with a narrow window.
    if (Responsive::isDesktop(windowSizeOf(context))) {
        page->setMinimumSize(kSubmitMinWidth, kSubmitMinHeight);
        showSheet(context, page, { .showAsDialog = true });
    } else
        gotoPage(context, page);
    return page;
}

// The layout makes `value` and `clear` children of the returned widget, which then owns them; the
// page's pointers to them are valid only as long as the row lives.
QWidget *AssetSubmitPage::buildDayTrailing(QLabel *value, QAbstractButton *clear)
{
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(value);
    clear->setFixedSize(20, 20);
    clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(clear);
    row->addWidget(buildArrowIndicator());
    return trailing;
}

void AssetSubmitPage::onStart()
{
    presenter_->revision.watch(this, [this](qint64) { refresh(); });
    // Each report replaces the whole text of the field, including what was typed. Nothing here
    // writes typing back to `balanceText`.
    presenter_->balanceText.watch(this, [this](const QString &text) { balance_->setText(text); });
    presenter_->ready.watch(this, [this](bool ready) {
        // Until the presenter is ready the balance can be neither typed nor saved, so a figure
        // that is still loading is not mixed with the user's input.
        balance_->fieldWidget()->setEnabled(ready);
        save_->setEnabled(ready);
    });
    presenter_->busy.watch(this, [this](bool busy) { save_->setLoading(busy); });
    // The delayed loads of an edited account, after the first frame.
    Timers::singleShot(0, this, [this] { presenter_->loadDelayed(); });
}

// Rebuilds everything shown from the presenter's state, so it can run at any time and as often as
// needed: after a change, a new language or a new theme. It must not set the text of the name,
// remark or balance fields, or it would wipe out typing that has not been saved.
void AssetSubmitPage::refresh()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    bar_->setTitle(presenter_->title());

    const QString icon = presenter_->typeIcon();
    // The widget is rebuilt only when the icon differs. The null check matters on the first run:
    // an empty icon equals the still empty `shownIcon_`, and without the check no widget would be
    // made.
    if (!typeIcon_ || icon != shownIcon_) {
        // Deleting the widget also takes it out of its layout, and on the first run deleting null
        // does nothing.
        delete typeIcon_;
        // A throwaway account that carries just what the icon is drawn from. A type without a kind
        // is drawn as `kTypeMoney`.
        Asset look;
        look.icon = icon;
        look.name = presenter_->typeName();
        look.type = presenter_->selectedType().type.value_or(Asset::kTypeMoney);
        look.color = presenter_->selectedType().c;
        typeIcon_ = AssetIconWidget::of(look, kSubmitIconSize);
        typeIconBox_->addWidget(typeIcon_);
        shownIcon_ = icon;
    }
    typeName_->setText(
        typeName_->fontMetrics().elidedText(presenter_->typeName(), Qt::ElideRight, 220));
    // Keeps the full name within reach when the label had to cut it.
    typeName_->setToolTip(presenter_->typeName());

    const bool credit = presenter_->isCredit();
    // Rows for cards only are hidden, not removed, so switching the type back and forth keeps the
    // widgets and the pointers to them.
    limitRow_->setVisible(credit);
    limitRow_->titleLabel()->setText(
        presenter_->shareAsset() ? s.credit_limit_share() : s.account_credit_limit());
    limit_->setLimit(presenter_->limit(), presenter_->shareAsset());
    // The same field serves both meanings: a card's debt or another account's balance. Only the
    // title and the hint tell them apart, so they must follow the type.
    balance_->titleLabel()->setText(credit ? s.account_credit_debt() : s.account_money());
    if (QLabel *hint = balance_->subTitleLabel()) {
        hint->setText(s.account_credit_debt_hint());
        hint->setVisible(credit);
    }
    const std::optional<double> &install = presenter_->installTotal();
    // Shown only for an existing card with a known total other than zero: no value or 0 hides the
    // row, 1200 shows it. The test for a value must come before `*install` is read.
    installRow_->setVisible(credit && presenter_->isEdit() && install && *install != 0);
    installValue_->setText(
        install ? formatMoney(*install, -1, QString(), 2, false, true) : QString());

    const bool stateSet = presenter_->stateDate() >= 1;
    // The day is padded to two digits between the prefix and the suffix: 5 gives "05", 28 stays
    // "28".
    stateValue_->setText(stateSet ? s.account_pay_date_fix_prefix()
                + QStringLiteral("%1").arg(presenter_->stateDate(), 2, 10, QLatin1Char('0'))
                + s.account_pay_date_fix_suffix()
                                  : s.common_to_select());
    TextStyle stateStyle = rowValueStyle();
    // The color tells a chosen value from a placeholder. It is set again on each run, since both
    // the state and the theme may have changed.
    stateStyle.color = stateSet ? theme.colorScheme.secondary : theme.hintColor;
    styleText(stateValue_, stateStyle);
    stateClear_->setVisible(stateSet);
    const bool paySet = !presenter_->payDate().isEmpty();
    payValue_->setText(
        paySet ? RecordTexts::payDateDisplay(presenter_->payDate()) : s.common_to_select());
    TextStyle payStyle = rowValueStyle();
    payStyle.color = paySet ? theme.colorScheme.secondary : theme.hintColor;
    styleText(payValue_, payStyle);
    payClear_->setVisible(paySet);
    stateRow_->setVisible(credit);
    payRow_->setVisible(credit);
    stateInRow_->setVisible(credit);
    stateIn_->setValue(presenter_->stateIn());

    currencyValue_->setText(presenter_->currency());
    TextStyle currencyStyle = rowValueStyle();
    // With multi-currency off the currency is still shown, but in the hint color.
    currencyStyle.color
        = presenter_->multiCurrencyOn() ? theme.colorScheme.secondary : theme.hintColor;
    styleText(currencyValue_, currencyStyle);
    count_->setValue(presenter_->incount());
}

// Sets the titles that depend on the language alone. Those of the limit and balance rows also
// depend on the type of account, so they are left to `refresh`, which must therefore run here too.
void AssetSubmitPage::retranslate()
{
    const S &s = S::current();
    typeRow_->titleLabel()->setText(s.account_type());
    name_->titleLabel()->setText(s.asset_submit_name());
    remark_->titleLabel()->setText(s.remark_not_must());
    installRow_->titleLabel()->setText(s.asset_submit_exist_installment());
    stateRow_->titleLabel()->setText(s.account_state_date());
    payRow_->titleLabel()->setText(s.account_pay_date());
    stateInRow_->titleLabel()->setText(s.account_state_date_incount());
    currencyRow_->titleLabel()->setText(s.asset_currency());
    if (currencyRow_->subTitleLabel())
        currencyRow_->subTitleLabel()->setText(s.asset_currency_hint());
    countRow_->titleLabel()->setText(s.account_in_count());
    if (countRow_->subTitleLabel())
        countRow_->subTitleLabel()->setText(s.account_in_count_hint());
    save_->setText(s.common_save());
    refresh();
}

void AssetSubmitPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    // The cast holds because the constructor creates all three as `IconButton`; the members are
    // declared with the base class, which has no `setIconColor`.
    for (QAbstractButton *button : { stateClear_, payClear_, stateInHelp_ })
        static_cast<IconButton *>(button)->setIconColor(theme.hintColor);
    // The value labels carry theme colors chosen by state, so they have to be styled again as
    // well.
    refresh();
}

void AssetSubmitPage::showStateInHelp()
{
    const S &s = S::current();
    ShowDialogArgs args;
    args.withCancel = false;
    showDialogReact(
        this, s.account_state_date_incount(), s.account_state_date_incount_hint(), args);
}

bool AssetSubmitPage::hasUnsavedWork() const
{
    // The three texts are known only to their fields, so they are passed along for the comparison;
    // the presenter holds the rest of the state.
    return presenter_->hasChanges(name_->text(), remark_->text(), balance_->text());
}

void AssetSubmitPage::onSave()
{
    // Hands over the same three texts as `hasUnsavedWork`; a new text field has to be added to
    // both calls. The page does not close here: that comes through `closePage` when the presenter
    // asks for it.
    presenter_->save(name_->text(), remark_->text(), balance_->text());
}

void AssetSubmitPage::openTypePicker()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The callback may run after the page is gone; the `QPointer` is null then and the choice is
    // dropped.
    QPointer<AssetSubmitPage> self(this);
    ChooseAssetTypeSheetWidget::show(
        this,
        [self](const AssetType &type, const std::optional<Bank> &bank) {
            // Debts and loans have an editor of their own.
            const int kind = type.type.value_or(0);
            // Both ends are included. A choice outside this range leaves the account's type as it
            // was.
            if (self && kind >= Asset::kTypeMoney && kind <= Asset::kTypeInvest)
                self->presenter_->setType(type, bank);
        },
        session_);
}

void AssetSubmitPage::openLimitOptions()
{
    const S &s = S::current();
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(s.credit_limit_option_title()));
    layout->addWidget(new NXSimpleDialogOption(s.credit_limit_option_set(), [this, menu] {
        // The menu is closed first, so the next dialog opens over the page and not over a menu
        // that is about to go.
        closeRoute(menu);
        inputLimit();
    }));
    layout->addWidget(new NXSimpleDialogOption(s.credit_limit_option_share(), [this, menu] {
        closeRoute(menu);
        chooseShareLimitAsset();
    }));
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, menu, { .showAsDialog = true });
}

void AssetSubmitPage::inputLimit()
{
    TextFieldDialogArgs args;
    args.barrierDismissible = true;
    args.hint = NXMoneyFormatter::format(0, false, false);
    args.inputFormatters = NXMoneyFormatter::getInputFormatterForMoney();
    args.keyboardType = KeyboardType::Decimal;
    // If the page is gone, the callback below returns true, which accepts the text without
    // touching the presenter. Otherwise the presenter decides whether the limit is taken.
    QPointer<AssetSubmitPage> self(this);
    // A refused limit keeps the dialog with what was typed (the toast says why).
    args.acceptText
        = [self](const QString &text) { return !self || self->presenter_->setLimitText(text); };
    showTextFieldAlertDialog(this, std::move(args));
}

void AssetSubmitPage::chooseShareLimitAsset()
{
    const S &s = S::current();
    // When the presenter rules sharing out, the user gets only a notice with one button, and the
    // account list is not opened.
    if (!presenter_->canShareLimit()) {
        ShowDialogArgs args;
        args.confirmText = s.common_i_see();
        args.withCancel = false;
        showDialogReact(this, s.common_tips(), s.credit_limit_has_been_shared(), args);
        return;
    }
    ChooseAssetArgs args;
    args.assetType = Asset::kTypeCredit;
    args.title = s.credit_choose_share_asset();
    // An edited card must not be offered as the one to share its own limit with. A new account has
    // no id to exclude, and `editAsset()` is read only for an edit.
    if (presenter_->isEdit())
        args.excludeIds = { presenter_->editAsset()->assetId };
    // The callback has to close a sheet that does not exist yet when the callback is made. So it
    // shares a holder that is filled right after construction, and the `QPointer` inside turns
    // null if the sheet is destroyed first.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new ChooseAssetSheetWidget(
        [this, sheet](const std::optional<Asset> &asset) {
            if (*sheet)
                closeRoute(*sheet);
            // An empty answer closes the sheet and leaves the limit unchanged.
            if (asset)
                presenter_->chooseShareAsset(*asset);
        },
        session_, args, db_, userId_);
    showSheet(this, *sheet);
}

void AssetSubmitPage::openStateDateSheet()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The same shared holder as in `chooseShareLimitAsset`, so that the callback can close its own
    // sheet before it sets the day.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new ChooseDateSheet(
        [this, sheet](int day) {
            if (*sheet)
                closeRoute(*sheet);
            presenter_->setStateDate(day);
        },
        S::current().asset_choose_state_date(), presenter_->stateDate());
    showSheet(this, *sheet);
}

void AssetSubmitPage::openPayDateSheet()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The callback only passes the chosen date on, so this sheet needs no holder.
    showSheet(this,
        new SetCreditPayDateSheet(presenter_->payDate(),
            [this](const QString &payDate) { presenter_->setPayDate(payDate); }));
}

void AssetSubmitPage::onClickCurrency()
{
    const S &s = S::current();
    // The presenter decides how a tap on the currency goes on; the page only carries it out, and
    // the currency itself changes nowhere but in `chooseCurrency`.
    switch (presenter_->currencyFlow()) {
    case AssetSubmitPresenter::CurrencyFlow::Guide: {
        TipsSheetArgs args;
        args.cancelText = s.common_cancel();
        args.confirmText = s.asset_currency_open_confirm();
        args.onCancel = [] {};
        args.onConfirm = [](QWidget *sheet) {
            // The sheet closes before the settings open, so it is not left lying over them.
            closeRoute(sheet);
            openPage(SettingsPageArgs {});
        };
        showSheet(this,
            new IndexTipsListSheet(s.common_tips(),
                { s.asset_currency_guide_1(), s.asset_currency_guide_2(),
                    s.asset_currency_guide_3(), s.asset_currency_change_alert() },
                args));
        return;
    }
    case AssetSubmitPresenter::CurrencyFlow::Choose:
        chooseCurrency();
        return;
    case AssetSubmitPresenter::CurrencyFlow::ConfirmThenChoose: {
        ShowDialogArgs args;
        args.confirmText = s.asset_currency_change_confirm();
        args.themeColor = AppTheme::current().colorScheme.error;
        // The dialog answers later, so the flow goes on in the callback; without a confirmation
        // the currency stays as it is.
        whenDone(showDialogReact(this, s.common_tips(), s.asset_currency_change_alert(), args),
            this, [this](bool confirmed) {
                if (confirmed)
                    chooseCurrency();
            });
        return;
    }
    }
}

// Reached directly or after the warning was confirmed, so any check has to come before this call.
// Only the currency's symbol goes to the presenter.
void AssetSubmitPage::chooseCurrency()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new SelectedCurrencyListSheet(
        S::current().asset_currency_choose(),
        [this, sheet](const Currency &currency) {
            if (*sheet)
                closeRoute(*sheet);
            presenter_->setCurrency(currency.symbol);
        },
        session_, db_);
    showSheet(this, *sheet);
}

void AssetSubmitPage::showAssetDiff(double newValue, double oldValue,
    std::function<void(const std::optional<AssetDiffParams> &)> onResult)
{
    // The result goes straight to the presenter's callback, not through this page. Mind the order:
    // the callback comes before the two amounts here, and the new amount before the old one.
    AssetDiffPage::show(this, std::move(onResult), newValue, oldValue, session_, db_, userId_);
}

// A notice only: its answer is not waited for, and nothing is reported back to the presenter.
void AssetSubmitPage::showUnsyncedBills()
{
    const S &s = S::current();
    ShowDialogArgs args;
    args.confirmText = s.common_ok();
    args.withCancel = false;
    showDialogReact(this, s.common_tips(), s.asset_submit_diff_has_unsync_data(), args);
}

void AssetSubmitPage::focusName()
{
    name_->fieldWidget()->setFocus();
}

void AssetSubmitPage::focusBalance()
{
    balance_->fieldWidget()->setFocus();
}

// Both `BasePage` and the dialogs interface have a `closePage`; this override joins them, so the
// presenter's request closes the real page. The call must stay qualified, or it would call itself
// without end.
void AssetSubmitPage::closePage()
{
    BasePage::closePage();
}
