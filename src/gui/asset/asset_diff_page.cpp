/*
 * Asks what to do with the difference between an account's new and old value: make a bill of it or
 * not. The constructor lays out the widgets without texts; retranslate() and applyTheme() fill and
 * style the fixed parts, and both end in refresh(), which shows the presenter's current state and
 * also runs on each new revision. The category and flag pickers give their choices to the
 * presenter, not to the widgets. Both buttons lead through confirmResult() to finish(), which lets
 * one answer through, closes the page and then calls the caller back: with the bill's data for
 * yes, with nothing for no.
 */
#include "gui/asset/asset_diff_page.h"

#include "base/asset/asset_diff_presenter.h"
#include "base/category/choose_category_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_form_rows.h"
#include "gui/billflag/bill_flag_dialog.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// An empty `userId` stands for the user of the session.
AssetDiffPage::AssetDiffPage(double newValue, double oldValue, OnResult onResult,
    UserSession &session, Database *db, QString userId, QWidget *parent)
    : BasePage(parent)
    , onResult_(std::move(onResult))
    , session_(session)
    , db_(db)
    , userId_(userId.isEmpty() ? session.userId() : std::move(userId))
    , bar_(NXAppBar::build(QString()))
    , guide_(new CardFrame(buildCardBg()))
    , guideTitle_(new QLabel)
    , guideClose_(new IconButton(Icons::kClose))
    , guideHint_(new QLabel)
    , guideOption_(new QLabel)
    , guideNo_(new QLabel)
    , guideYes_(new QLabel)
    , groupHost_(new QWidget)
    , diffValue_(buildRowValue(QString()))
    , typeValue_(buildRowValue(QString()))
    , cateValue_(buildRowValue(QString()))
    , flagValue_(buildRowValue(QString()))
{
    // Uses the member `userId_`, as the parameter may have been moved from by now. Whether bill
    // flags are on is read once, when the page is made.
    presenter_ = new AssetDiffPresenter(
        newValue, oldValue, userId_, UserApiConfigs::isBillFlagOpen(), db_, this);

    const FormScroll form = buildFormScroll(this, bar_, QStringLiteral("assetDiffContent"), 0);
    QVBoxLayout *column = form.column;

    // The explanation card.
    auto *guideLayout = new QVBoxLayout(guide_);
    guideLayout->setContentsMargins(16, 12, 12, 16);
    guideLayout->setSpacing(6);
    auto *guideHead = new QHBoxLayout;
    guideHead->addWidget(guideTitle_, 1);
    guideClose_->setFixedSize(28, 28);
    guideClose_->setCursor(Qt::PointingHandCursor);
    // The click only informs the presenter; the card is hidden by refresh(), which asks whether
    // the guide is still shown.
    connect(guideClose_, &QAbstractButton::clicked, this, [this] { presenter_->closeGuide(); });
    guideHead->addWidget(guideClose_);
    guideLayout->addLayout(guideHead);
    for (QLabel *label : { guideHint_, guideOption_, guideNo_, guideYes_ }) {
        label->setWordWrap(true);
        guideLayout->addWidget(label);
    }
    column->addWidget(guide_);
    column->addSpacing(12);

    // The bill's content: rows on one rounded card.
    auto *group = new QVBoxLayout(groupHost_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    column->addWidget(groupHost_);
    const CardBackground onCard = formRowOnCardBg();
    // The difference and the type follow from the two values, so their rows get no tap handler;
    // the category and flag rows open a picker.
    diffRow_ = new OptionItem(QString(), diffValue_, QString(), {}, onCard);
    typeRow_ = new OptionItem(QString(), typeValue_, QString(), {}, onCard);
    cateRow_ = new OptionItem(
        QString(), cateValue_, QString(), [this] { openCategoryPicker(); }, onCard);
    flagRow_ = new OptionItem(
        QString(), flagValue_, QString(), [this] { openBillFlagDialog(); }, onCard);
    // Starts with the presenter's default remark. What is typed stays in this field and is read
    // only when the bill is confirmed.
    remark_ = new OptionEditItem(QString(),
        { .decoration = onCard,
            .maxLength = AssetDiffPresenter::kRemarkMaxLength,
            .showClear = true,
            .text = presenter_->defaultRemark() });
    groupTitle_ = new OptionGroup(QString(), {}, {}, 0);
    group->addWidget(groupTitle_);
    auto *card = new CardFrame(buildCardBgRoundBottom());
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 4);
    rows->setSpacing(0);
    // The list's type is spelled out because the rows are pointers to different classes, from
    // which no common type can be deduced.
    for (QWidget *row :
        std::initializer_list<QWidget *> { diffRow_, typeRow_, cateRow_, flagRow_, remark_ })
        rows->addWidget(row);
    group->addWidget(card);
    column->addStretch(1);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(16, 8, 16, 16);
    buttonRow->setSpacing(12);
    no_ = new NXSecondaryButton(QString(), [this] { confirmResult(false); });
    yes_ = new NXButtonCommon(QString(), [this] { confirmResult(true); });
    no_->setMinimumHeight(yes_->sizeHint().height()); // the two buttons alike
    buttonRow->addWidget(no_, 1);
    buttonRow->addWidget(yes_, 1);
    // Goes to the page's layout and not to the form's column, so the buttons are not part of the
    // scrolled content.
    form.page->addWidget(buttons);
}

AssetDiffPage::~AssetDiffPage() = default;

// On a desktop-sized window the page opens as a dialog, otherwise as a page of its own. Both
// values are plain doubles with the new one first, so the compiler does not notice if they are
// swapped.
AssetDiffPage *AssetDiffPage::show(QWidget *context, OnResult onResult, double newValue,
    double oldValue, UserSession &session, Database *db, QString userId)
{
    auto *page = new AssetDiffPage(
        newValue, oldValue, std::move(onResult), session, db, std::move(userId), nullptr);
    if (Responsive::isDesktop(windowSizeOf(context))) {
        page->setMinimumSize(440, 600); // roomy enough for the guide and the rows
        showSheet(context, page, { .showAsDialog = true });
    } else
        gotoPage(context, page);
    return page;
}

void AssetDiffPage::onStart()
{
    // Watching starts before loading, so that a change made by load() is not missed.
    presenter_->revision.watch(this, [this](qint64) { refresh(); });
    presenter_->load();
}

// Takes everything from the presenter and keeps nothing itself, so it can run at any time and any
// number of times.
void AssetDiffPage::refresh()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    guide_->setVisible(presenter_->guideShown());
    diffValue_->setText(presenter_->differenceText());
    // The style is made anew each time, since its colour depends on both the bill type and the
    // light or dark theme.
    TextStyle diffStyle = rowValueStyle();
    diffStyle.color = getBillColor(presenter_->billType(), theme.isDark());
    styleText(diffValue_, diffStyle);
    // Type 1 is income; any other type is shown as spending.
    typeValue_->setText(presenter_->billType() == 1 ? s.income() : s.spend());
    // No category gives the "not selected" text in the hint colour, and the flag row below works
    // the same way.
    const std::optional<QString> cate = presenter_->categoryText();
    cateValue_->setText(cate.value_or(s.common_not_select()));
    TextStyle cateStyle = rowValueStyle();
    if (!cate)
        cateStyle.color = theme.hintColor;
    styleText(cateValue_, cateStyle);
    flagRow_->setVisible(presenter_->billFlagShown());
    const std::optional<QString> flag = presenter_->billFlagText();
    flagValue_->setText(flag.value_or(s.common_not_select()));
    TextStyle flagStyle = rowValueStyle();
    if (!flag)
        flagStyle.color = theme.hintColor;
    styleText(flagValue_, flagStyle);
}

// The remark's own text is left alone, as it may already hold the user's input; only its title and
// placeholder change. refresh() comes last because the type and the "not selected" texts are
// translated too.
void AssetDiffPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.asset_money_diff_title());
    guideTitle_->setText(s.common_tips());
    guideClose_->setToolTip(s.common_close());
    guideHint_->setText(s.asset_money_diff_hint());
    guideOption_->setText(s.common_option());
    guideNo_->setText(QStringLiteral("• ") + s.asset_money_diff_not_hint());
    guideYes_->setText(QStringLiteral("• ") + s.asset_money_diff_yes_hint());
    groupTitle_->titleLabel()->setText(s.asset_money_diff_bill_group());
    diffRow_->titleLabel()->setText(s.asset_money_diff_bill_value());
    typeRow_->titleLabel()->setText(s.str_type());
    cateRow_->titleLabel()->setText(s.category());
    flagRow_->titleLabel()->setText(s.bill_flag_title());
    remark_->titleLabel()->setText(s.bill_remark_title());
    if (remark_->lineEdit())
        remark_->lineEdit()->setPlaceholderText(s.common_click_to_input());
    no_->setText(s.asset_money_diff_no());
    yes_->setText(s.asset_money_diff_yes());
    refresh();
}

void AssetDiffPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle bold = theme.titleMedium;
    bold.weight = QFont::Bold;
    styleText(guideTitle_, bold);
    styleText(guideOption_, bold);
    for (QLabel *label : { guideHint_, guideNo_, guideYes_ })
        styleText(label, theme.bodyMedium);
    // The cast holds because the constructor makes this button as an IconButton.
    static_cast<IconButton *>(guideClose_)->setIconColor(theme.hintColor);
    refresh();
}

void AssetDiffPage::openCategoryPicker()
{
    // The callback has to close the sheet, but is passed to the sheet's constructor, before there
    // is a pointer to it. The shared holder is filled once the sheet exists, and its QPointer
    // turns null if the sheet has gone by the time of the call.
    auto picker = std::make_shared<QPointer<QWidget>>();
    const std::optional<Book> &book = presenter_->book();
    *picker = new ChooseCategorySheetWidget(
        S::current().choose_category(),
        { .bookId = book ? std::optional<qint64>(book->bookId) : std::nullopt,
            .canChangeBook = true,
            .mode = ChooseCategoryPresenter::kModeWithSubs,
            .type = presenter_->billType() },
        [this, picker](const Category &category, const std::optional<Book> &listed) {
            if (*picker)
                closeRoute(*picker);
            presenter_->chooseCategory(category, listed);
        },
        session_, db_, userId_);
    showSheet(this, *picker);
}

void AssetDiffPage::openBillFlagDialog()
{
    // The dialog starts from the presenter's present flag and type, and its result goes back
    // there; the row changes through refresh().
    auto *dialog = new BillFlagDialog(
        presenter_->billFlag(), presenter_->billType(),
        [this](bool on, qint64 bits) { presenter_->onBillFlagResult(on, bits); }, userId_);
    showSheet(this, dialog);
}

// Yes finishes at once with the data generated from the remark as it stands. No asks once more,
// and if that is declined the page stays open for another choice.
void AssetDiffPage::confirmResult(bool generate)
{
    if (answered_)
        return;
    if (generate) {
        finish(presenter_->generate(remark_->text()));
        return;
    }
    const S &s = S::current();
    ShowDialogArgs args;
    args.confirmText = s.asset_money_diff_not_confirm_button();
    args.themeColor = AppTheme::current().colorScheme.error;
    whenDone(showDialogReact(this, s.common_tips(), s.asset_money_diff_not_confirm_msg(), args),
        this, [this](bool confirmed) {
            if (confirmed)
                finish(std::nullopt);
        });
}

// Checks `answered_` again, because the reply to the confirmation comes later and the page may
// have been answered in between. The flag is set before the page closes, so nothing set off by
// closing can answer a second time.
void AssetDiffPage::finish(const std::optional<AssetDiffParams> &params)
{
    if (answered_)
        return;
    answered_ = true;
    // The answer goes out after the page has left, so the editor's next dialog opens over the
    // editor rather than over this page.
    const OnResult onResult = onResult_;
    // From here on no member is used: the callback runs from the local copy, which stays valid
    // even if closing destroys the page. An empty callback is skipped.
    closePage();
    if (onResult)
        onResult(params);
}
