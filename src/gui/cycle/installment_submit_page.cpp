/*
 * Builds a three-step form for an installment plan, in which the wizard presenter's step value
 * decides which view sits in the page's scroll area. The first two views hold their input
 * themselves and hand it over in next(); the presenter answers with a refusal text to toast, or an
 * empty string when it accepts. The last view sends each edit straight to its own
 * InstallmentAmountsPresenter, whose revision and previewed values lead back to refresh(). A view
 * is built anew each time its step is shown, so input that must outlive a step has to be in the
 * presenter by then. Choosers open sheets that answer through callbacks, after the method that
 * opened them has returned.
 */
#include "gui/cycle/installment_submit_page.h"

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/cycle/installment_submit_presenter.h"
#include "base/cycle/installment_utils.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/cycle/bill_flag_setting_widget.h"
#include "gui/cycle/installment_plan_bills_sheet.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/tags/select_tags_list_tile.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shared by sizeHint() and paintEvent(), which both reserve this width plus a gap of 2. It is also
// the least height of a value, with or without an arrow.
constexpr int kArrowSize = 18;

// What hiding the soft keyboard is on the desktop: the typing field lets go of the focus.
void hideKeyboard()
{
    // focusWidget() is null when no widget of the application has the focus, and then there is
    // nothing to do.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

// Installs the layout on `host`, so the widgets added to it become children of `host` and can be
// created without a parent. The indicator goes in first, and callers append their rows below it in
// display order.
QVBoxLayout *formColumn(QWidget *host, int step)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new InstallmentStepIndicator(step));
    column->addSpacing(12);
    return column;
}

// A row that opens a chooser: title (and subtitle) with the value and its arrow at the end.
OptionItem *chooserRow(const QString &title, ChooserValue *value, std::function<void()> onTap,
    const QString &subTitle = QString())
{
    return new OptionItem(title, value, subTitle, std::move(onTap));
}

// The full-width button at the foot of a step: 12 at the sides, 24 above.
QLayout *footButton(ProcessButton *button)
{
    // The layout has no parent yet. It and the button get their owner when the caller passes the
    // result to addLayout().
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 24, 12, 24);
    row->addWidget(button);
    return row;
}

// The place of a tip: at least 12 high, so an empty tip leaves only that space.
QWidget *tipBox(QLabel *&label)
{
    // The box and not the label goes into the form, so the gap between two rows remains when the
    // label is hidden. The label comes back through the reference for later calls of showTip().
    auto *box = new QWidget;
    box->setMinimumHeight(12);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    label = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
    label->setWordWrap(true);
    label->setContentsMargins(12, 8, 12, 8);
    column->addWidget(label);
    return box;
}

void showTip(QLabel *label, const QString &tip)
{
    // Hiding matters as well as clearing: a visible label with no text would still take its
    // margins of 8 above and below, and the box could not shrink to its 12.
    label->setText(tip);
    label->setVisible(!tip.isEmpty());
}

// A modal option sheet of `labels` (each with its hint) that calls `chosen` with the index.
void showOptions(QWidget *context, const QString &title, const QStringList &labels,
    const QStringList &hints, std::function<void(int)> chosen)
{
    // Labels and hints are parallel lists: entry i of `hints` belongs to entry i of `labels`, and
    // `chosen` receives that same i. The caller maps it back to its own value.
    hideKeyboard();
    SimpleOptionListArgs args;
    args.title = title;
    args.hints = hints;
    // The callback is needed before the sheet exists, so it captures a shared slot that is filled
    // once the sheet is made. The QPointer in it turns null if the sheet is destroyed first, which
    // the check before closeRoute() relies on. The other choosers below use the same pattern.
    auto holder = std::make_shared<QPointer<SimpleOptionListSheet>>();
    args.onSelected = [holder, chosen = std::move(chosen)](int index, const QString &) {
        if (*holder)
            closeRoute(*holder);
        chosen(index);
    };
    auto *sheet = new SimpleOptionListSheet(labels, args);
    *holder = sheet;
    showSheet(context, sheet);
}

} // namespace

// ChooserValue

ChooserValue::ChooserValue(bool arrow, QWidget *parent)
    : QWidget(parent)
    , arrow_(arrow)
{
    // Expanding lets the value take the free width of its row, and paintEvent() then aligns the
    // text to the right edge of it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The size hint depends on the text, so the layout has to be told with updateGeometry(). update()
// is still needed, because a new text of equal width, or a change of `chosen` alone, need not
// resize the widget and so might not repaint it.
void ChooserValue::setValue(const QString &text, bool chosen)
{
    text_ = text;
    chosen_ = chosen;
    updateGeometry();
    update();
}

// A text 50 wide asks for 50 + 2 + 20 = 72 with the arrow and 52 without it. paintEvent() takes
// the same 20 off the text area, so the two must be changed together.
QSize ChooserValue::sizeHint() const
{
    const QFontMetrics metrics(rowValueStyle().font());
    // 2 more than the rounded advance, so a value that fits is never cut.
    return { metrics.horizontalAdvance(text_) + 2 + (arrow_ ? kArrowSize + 2 : 0),
        std::max(metrics.height(), kArrowSize) };
}

// The minimum follows the hint up to 240: a value that wants 72 cannot be squeezed below 72, while
// one that wants 300 may shrink to 240 and is then elided.
QSize ChooserValue::minimumSizeHint() const
{
    // A rule's label stays whole beside a long subtitle; only very long values are cut.
    return { std::min(sizeHint().width(), 240), sizeHint().height() };
}

void ChooserValue::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QColor colour = chosen_ ? theme.colorScheme.secondary : theme.hintColor;
    QRect area = rect();
    if (arrow_) {
        // QRect::right() is left + width - 1, hence the + 1. In a widget 100 wide it is 99, so the
        // arrow starts at 82 and ends flush with the edge at 100.
        Icons::paint(&p,
            QRectF(area.right() - kArrowSize + 1, area.center().y() - kArrowSize / 2.0 + 1,
                kArrowSize, kArrowSize),
            Icons::kChevronRight, colour);
        // Leaves the text the width before the arrow and its gap: for a width of 100 the right
        // edge moves from 99 to 79, which makes the area 80 wide.
        area.setRight(area.right() - kArrowSize - 2);
    }
    // This has to be the font that sizeHint() measured with, or a text given its full hinted width
    // could still be elided.
    const QFont font = rowValueStyle().font();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area, Qt::AlignRight | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(text_, Qt::ElideRight, area.width()));
}

// InstallmentStepIndicator

InstallmentStepIndicator::InstallmentStepIndicator(int step, QWidget *parent)
    : QWidget(parent)
    , step_(step)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Looks the text up in the current language on each call. Both the measuring and the drawing pass
// in paintEvent() use it, so widths and captions agree. A number other than 0 or 1 gets the third
// caption.
QString InstallmentStepIndicator::caption(int item)
{
    const S &s = S::current();
    switch (item) {
    case 0:
        return s.installment_step_1();
    case 1:
        return s.repeattast_sort_type();
    default:
        return s.installment_step_3();
    }
}

// Only the current step stands out; steps already done look the same as those to come. The alpha
// is multiplied rather than set, so a hint colour that is already translucent stays so in
// proportion: 0.5 becomes 0.4.
QColor InstallmentStepIndicator::itemColor(int item, int step)
{
    const ThemeData &theme = AppTheme::current();
    if (item == step)
        return theme.colorScheme.secondary;
    QColor hint = theme.hintColor;
    hint.setAlphaF(hint.alphaF() * 0.8);
    return hint;
}

// The height adds up what paintEvent() draws: 12 above, the circle of 24, a gap of 4, the caption
// line and 12 below. The vertical size policy is Fixed, so a change to the drawing that needs more
// height must be made here too.
QSize InstallmentStepIndicator::sizeHint() const
{
    return { 320, 12 + 24 + 4 + QFontMetrics(AppTheme::current().bodySmall.font()).height() + 12 };
}

void InstallmentStepIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    p.fillRect(rect(), theme.cardColor);
    TextStyle captionStyle = theme.bodySmall;
    captionStyle.pixelSize = 12;
    const QFont captionFont = captionStyle.font();
    const QFontMetrics metrics(captionFont);
    // Each item as wide as its caption (at least the circle), dividers of 40 between them.
    constexpr int kDivider = 40;
    // A first pass measures the items, because the row can be centred only when its total width is
    // known. The second pass draws with the stored widths.
    QList<int> widths;
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        widths << std::max(24, metrics.horizontalAdvance(caption(i)));
        total += widths.last();
    }
    // Each of the two gaps is 56 wide: 8 free, a line of 40, 8 free. Captions of 60, 50 and 80
    // give 190 + 112 = 302.
    total += 2 * (kDivider + 16);
    // In a widget 400 wide, a row of 302 starts at 49. If the row is wider than the widget, x is
    // negative and both ends are clipped about equally.
    int x = (width() - total) / 2;
    const int top = 12;
    QColor divider = theme.hintColor;
    divider.setAlphaF(divider.alphaF() * 0.5);
    for (int i = 0; i < 3; ++i) {
        const QColor colour = itemColor(i, step_);
        const QRectF circle(x + (widths[i] - 24) / 2.0, top, 24, 24);
        // After the first item the pen is still that of the divider, which would outline the next
        // circle.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(circle);
        TextStyle numberStyle = captionStyle;
        numberStyle.weight = QFont::DemiBold;
        p.setFont(numberStyle.font());
        p.setPen(Qt::white);
        p.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        p.setFont(captionFont);
        p.setPen(colour);
        p.drawText(
            QRect(x, top + 24 + 4, widths[i], metrics.height()), Qt::AlignCenter, caption(i));
        x += widths[i];
        // There is no divider after the last item. Moving x by 56 here must match the gap counted
        // in the total, or the row drifts off centre.
        if (i < 2) {
            p.setPen(QPen(divider, 1));
            const int y = top + 12;
            p.drawLine(x + 8, y, x + 8 + kDivider, y);
            x += kDivider + 16;
        }
    }
}

// Step 0

InstallmentSubmitPage0::InstallmentSubmitPage0(
    InstallmentSubmitPresenter &presenter, UserSession &session, Database *db, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , session_(session)
    , db_(db)
{
    // The name field starts with the name that the presenter's plan holds. The account starts
    // unset, and next() passes it on as an empty optional until one is picked.
    const S &s = S::current();
    QVBoxLayout *column = formColumn(this, 0);
    OptionEditArgs nameArgs;
    nameArgs.hint = s.installment_title_hint();
    nameArgs.maxLength = 20;
    nameArgs.text = presenter_.plan.name;
    name_ = new OptionEditItem(s.installment_title(), nameArgs);
    column->addWidget(name_);
    column->addWidget(new DividerLine);
    accountValue_ = new ChooserValue;
    accountValue_->setValue(s.common_to_select(), false);
    column->addWidget(
        chooserRow(s.installment_from_account(), accountValue_, [this] { showAccountPicker(); }));
    column->addLayout(footButton(new ProcessButton(s.common_next(), [this] { next(); })));
    // The scroll area stretches the view to its own height. The stretch at the end takes up the
    // surplus, so the rows stay together at the top.
    column->addStretch(1);
}

// Keeps the stored account and the shown text in step. next() and hasAccount() read the stored
// one, and an empty optional brings the hint text back.
void InstallmentSubmitPage0::setAccount(const std::optional<Asset> &account)
{
    account_ = account;
    accountValue_->setValue(
        account ? account->name : S::current().common_to_select(), account.has_value());
}

void InstallmentSubmitPage0::showAccountPicker()
{
    hideKeyboard();
    const S &s = S::current();
    ChooseAssetArgs args;
    args.assetType = Asset::kTypeCredit;
    args.title = s.choose_asset_for_credit();
    args.emptyHint = s.no_credit_asset_hint();
    auto holder = std::make_shared<QPointer<ChooseAssetSheetWidget>>();
    auto *sheet = new ChooseAssetSheetWidget(
        [this, holder](const std::optional<Asset> &asset) {
            if (*holder)
                closeRoute(*holder);
            // The sheet closes even when it reports no asset, and the account picked earlier is
            // then kept.
            if (asset)
                setAccount(asset);
        },
        session_, args, db_, session_.userId(), nullptr);
    *holder = sheet;
    showSheet(this, sheet);
}

// Nothing here moves the wizard on: the page reacts to the presenter's step value by replacing
// this view. So the accepted path returns at once, without touching the fields again.
void InstallmentSubmitPage0::next()
{
    const QString refusal = presenter_.acceptNameAndAccount(name_->text(), account_);
    if (refusal.isEmpty())
        return;
    toast(refusal);
    // The focus goes to the name only when the name was refused; a refused account has no field to
    // type in.
    if (InstallmentSubmitPresenter::isNameRefusal(refusal))
        name_->fieldWidget()->setFocus();
}

// Step 1

InstallmentSubmitPage1::InstallmentSubmitPage1(
    InstallmentSubmitPresenter &presenter, UserSession &session, Database *db, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , session_(session)
    , db_(db)
{
    const S &s = S::current();
    QVBoxLayout *column = formColumn(this, 1);
    categoryValue_ = new ChooserValue;
    categoryValue_->setValue(s.common_to_select(), false);
    column->addWidget(
        chooserRow(s.installment_bill_type(), categoryValue_, [this] { startCategoryChoice(); }));
    // Without this option the row is not built and billFlag_ keeps its 0, which next() then passes
    // on. The tag row below works the same way with an empty tags_.
    if (UserApiConfigs::isBillFlagOpen()) {
        // Switching the mark off stores 0 whatever flags the widget reports with it, so a mark
        // chosen before does not reach the presenter.
        column->addWidget(new BillFlagSettingWidget(
            0, 0, [this](bool on, qint64 flags) { billFlag_ = on ? int(flags) : 0; },
            session_.userId()));
    }
    OptionEditArgs remarkArgs;
    remarkArgs.hint = s.common_click_to_input();
    remarkArgs.maxLength = 100;
    remarkArgs.text = presenter_.detailsRemark();
    remark_ = new OptionEditItem(s.bill_remark_title(), remarkArgs);
    column->addWidget(remark_);
    if (UserApiConfigs::isTagEnabled()) {
        column->addWidget(new SelectTagsListTile(
            { .db = db_,
                .onChanged = [this](const QList<Tag> &tags) { tags_ = tags; },
                .showArrow = true,
                .showDivider = true,
                .tags = tags_ },
            session_));
    }
    // The panel is created before its row because the row's indicator is built from it. It starts
    // hidden, and a tap on the row toggles it; hidden images are still read by next().
    images_ = new ImagePanelWidget(session_, {}, false, nullptr);
    images_->hide();
    column->addWidget(new OptionItem(s.bill_image_title(),
        ImagePanelWidget::buildImageIndicator(images_, false), QString(), [this] {
            hideKeyboard();
            images_->setVisible(!images_->isVisible());
        }));
    // The holder stays visible when the panel is hidden, so its bottom margin of 12 keeps the
    // space above the divider.
    auto *panelHolder = new QWidget;
    auto *panelColumn = new QVBoxLayout(panelHolder);
    panelColumn->setContentsMargins(0, 0, 0, 12);
    panelColumn->addWidget(images_);
    column->addWidget(panelHolder);
    column->addWidget(new DividerLine(0.5));
    column->addLayout(footButton(new ProcessButton(s.common_next(), [this] { next(); })));
    column->addStretch(1);
}

void InstallmentSubmitPage1::setCategory(const Category &category)
{
    category_ = category;
    categoryValue_->setValue(category.name, true);
}

// Runs in two stages, since the category sheet needs the id of the chosen book. category_ changes
// only in setCategory() at the end, so leaving either sheet without a choice keeps the earlier
// category.
void InstallmentSubmitPage1::startCategoryChoice()
{
    hideKeyboard();
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    auto holder = std::make_shared<QPointer<ChooseBookSheet>>();
    args.onChoose = [this, holder](const Book &book) {
        // The book sheet is closed before the category sheet opens, so the two are not stacked.
        if (*holder)
            closeRoute(*holder);
        showCategoryPicker(book.bookId);
    };
    auto *sheet = new ChooseBookSheet(args, session_, db_);
    *holder = sheet;
    showSheet(this, sheet);
}

void InstallmentSubmitPage1::showCategoryPicker(qint64 bookId)
{
    auto holder = std::make_shared<QPointer<ChooseCategorySheetWidget>>();
    auto *sheet = new ChooseCategorySheetWidget(
        S::current().choose_category(), { .bookId = bookId, .mode = 2, .type = 0 },
        [this, holder](const Category &category, const std::optional<Book> &) {
            if (*holder)
                closeRoute(*holder);
            setCategory(category);
        },
        session_, db_, session_.userId());
    *holder = sheet;
    showSheet(this, sheet);
}

// An item with an upload key gives that key, and one with only an address gives the address. Null
// items and items that are not remote are skipped, so the result can be shorter than `items` and
// its indexes need not match.
QStringList InstallmentSubmitPage1::remoteImageKeys(const QList<FileItemPtr> &items)
{
    QStringList keys;
    for (const FileItemPtr &item : items) {
        if (item && item->isUrl())
            keys << (item->fileKey.isEmpty() ? item->url : item->fileKey);
    }
    return keys;
}

// isImagePrepared() is passed beside the keys because the key list drops images without a remote
// copy and gives no sign of it.
void InstallmentSubmitPage1::next()
{
    const QString refusal = presenter_.acceptDetails(category_, remark_->text(),
        remoteImageKeys(images_->state().items()), images_->isImagePrepared(), billFlag_, tags_);
    if (!refusal.isEmpty())
        toast(refusal);
}

// Step 2

InstallmentSubmitPage2::InstallmentSubmitPage2(
    InstallmentSubmitPresenter &presenter, UserSession &session, Database *db, QWidget *parent)
    : QWidget(parent)
    , wizard_(presenter)
    , db_(db)
    , amounts_(new InstallmentAmountsPresenter(presenter.plan, session.userId(), session,
          !session.userId().isEmpty() && UserApiConfigs::isBillTimeOpen(), db, this))
{
    const S &s = S::current();
    // Closing the route suits this view when it is a route of its own. Inside the wizard it is
    // only the content of a scroll area, so showStep() replaces this callback with one that closes
    // the page.
    amounts_->onClose = [this] { closeRoute(this); };
    QVBoxLayout *column = formColumn(this, 2);

    // The handlers of this form share one order: store the new value in the presenter, then call
    // changed(), so that whatever is derived from it sees the new value.
    column->addWidget(switchRow(s.installment_incount(), s.installment_incount_tips(),
        inDebtSwitch_, amounts_->inDebt, [this](bool on) {
            amounts_->inDebt = on;
            amounts_->changed();
        }));
    feeInDebtRow_ = switchRow(s.installment_fee_in_count(), s.installment_fee_in_count_tips(),
        feeInDebtSwitch_, amounts_->feeInDebt, [this](bool on) {
            amounts_->feeInDebt = on;
            amounts_->changed();
        });
    column->addWidget(feeInDebtRow_);
    column->addSpacing(12);

    startValue_ = new ChooserValue;
    column->addWidget(chooserRow(
        s.installment_start_date(), startValue_, [this] { showStartPicker(); },
        s.installment_start_date_hint()));

    // Used for both the principal and the interest field. The presenter receives the raw text of
    // each, including an empty one.
    OptionEditArgs moneyArgs;
    moneyArgs.hint = u"0.00"_s;
    moneyArgs.isMoney = true;
    moneyArgs.maxLength = 12;
    principal_ = new OptionEditItem(s.installment_total_money(), moneyArgs);
    connect(principal_, &OptionEditItem::textChanged, this, [this](const QString &text) {
        amounts_->principalText = text;
        amounts_->changed();
    });
    column->addWidget(principal_);
    column->addWidget(new DividerLine);

    OptionEditArgs countArgs;
    countArgs.hint = s.installment_count_hint();
    countArgs.keyboardType = KeyboardType::Number;
    countArgs.maxLength = 4;
    periods_ = new OptionEditItem(s.installment_total_count(), countArgs);
    // Limits typing to at most four digits, in line with maxLength. An empty text and 0 still
    // pass, so code that reads the count cannot rely on it being positive.
    periods_->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), periods_->lineEdit()));
    connect(periods_, &OptionEditItem::textChanged, this, [this](const QString &text) {
        amounts_->periodsText = text;
        amounts_->changed();
    });
    column->addWidget(periods_);
    column->addWidget(new DividerLine);

    // No arrow, because nothing can be chosen here: the number is computed by the presenter, and a
    // tap explains it.
    executedValue_ = new ChooserValue(false);
    column->addWidget(new OptionItem(s.installment_has_count(), executedValue_, QString(),
        [this] { showExecutedExplanation(); }));
    column->addWidget(tipBox(principalTip_));

    interest_ = new OptionEditItem(s.installment_total_fee(), moneyArgs);
    connect(interest_, &OptionEditItem::textChanged, this, [this](const QString &text) {
        amounts_->interestText = text;
        amounts_->changed();
    });
    column->addWidget(interest_);
    column->addWidget(new DividerLine);

    feeTypeValue_ = new ChooserValue;
    column->addWidget(
        chooserRow(s.installment_fee_type(), feeTypeValue_, [this] { showFeeTypePicker(); }));
    column->addWidget(tipBox(interestTip_));
    leftTypeValue_ = new ChooserValue;
    column->addWidget(chooserRow(
        s.installment_left_type_title(), leftTypeValue_, [this] { showLeftTypePicker(); },
        s.installment_left_type_tips()));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 24, 12, 24);
    buttons->setSpacing(12);
    preview_ = new ProcessButton(
        s.installment_plan(), [this] { preview(); }, { .icon = u"visibility"_s });
    save_ = new ProcessButton(s.common_save(), [this] { save(); }, { .icon = Icons::kCheck });
    // Equal stretch gives both buttons the same width. While Save is hidden, the preview button
    // fills the row.
    buttons->addWidget(preview_, 1);
    buttons->addWidget(save_, 1);
    column->addLayout(buttons);
    column->addStretch(1);

    // These watches come last because refresh() uses rows, tips and the Save button through
    // members that have no value until the code above has set them.
    amounts_->revision.watch(this, [this](qint64) { refresh(); });
    amounts_->previewed.watch(this, [this](bool) { refresh(); });
    amounts_->saving.watch(this, [this](bool busy) { save_->setLoading(busy); });
}

// Builds a row with two tap targets: the title with its icon opens the help, the rest of the row
// flips the switch. The switch is handed back through `holder`.
QWidget *InstallmentSubmitPage2::switchRow(const QString &title, const QString &help,
    NXSwitchWidget *&holder, bool value, std::function<void(bool)> onChanged)
{
    auto *row = new RowSurface;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(4);
    // The texts are captured by value, since the tap comes long after the references passed to
    // this method have ended.
    const auto showHelp = [this, title, help] {
        ShowDialogArgs args;
        args.confirmText = S::current().common_close();
        args.withCancel = false;
        showDialogReact(this, title, help, args);
    };
    auto *titleRow = new RowSurface;
    titleRow->setAttribute(Qt::WA_NoSystemBackground);
    auto *titleLine = new QHBoxLayout(titleRow);
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(4);
    titleLine->addWidget(new ThemedLabel(title, [] { return rowTitleStyle(); }));
    auto *icon = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
    icon->setPixmap(Icons::icon(Icons::kHelp, AppTheme::current().hintColor).pixmap(16, 16));
    titleLine->addWidget(icon);
    titleRow->setOnTap(showHelp);
    line->addWidget(titleRow);
    line->addStretch(1);
    auto *toggle = new NXSwitchWidget(value, std::move(onChanged));
    holder = toggle;
    line->addWidget(toggle);
    // onChanged was moved into the switch, so a tap on the row has to go through the switch to
    // reach it.
    row->setOnTap([toggle] { toggle->click(); });
    return row;
}

// Copies the presenter's state into the rows that only display it. It does not write to the text
// fields, so it cannot set off their textChanged handlers and end up calling itself.
void InstallmentSubmitPage2::refresh()
{
    const S &s = S::current();
    const Installment &plan = amounts_->plan();
    // The second switch counts only together with the first, so its row disappears with it. Hiding
    // the row does not change the value of feeInDebt here.
    feeInDebtRow_->setVisible(amounts_->inDebt);
    const QString start = amounts_->startText();
    startValue_->setValue(start.isEmpty() ? s.common_to_select() : start, !start.isEmpty());
    const QString executed = amounts_->executedText();
    executedValue_->setValue(
        executed.isEmpty() ? s.installment_count_hint() : executed, !executed.isEmpty());
    const QString moneyTip = amounts_->principalTip();
    showTip(principalTip_, moneyTip);
    const QString feeTip = amounts_->interestTip();
    showTip(interestTip_, feeTip);
    feeTypeValue_->setValue(installment::feeTypeLabel(plan.data->feetype), true);
    leftTypeValue_->setValue(installment::leftTypeLabel(plan.data->lefttype), true);
    // Save appears only while the presenter's previewed value is true, which makes the user look
    // at the billing plan before saving.
    save_->setVisible(amounts_->previewed.get());
}

void InstallmentSubmitPage2::showStartPicker()
{
    hideKeyboard();
    DatePickerWidget::Options options;
    // Opens at the start already chosen, or at the present time if there is none. Cancelling
    // closes the picker and leaves the start as it was.
    options.initial = amounts_->start().value_or(Clock::now());
    options.timeEnabled = amounts_->withTimeOfDay();
    auto holder = std::make_shared<QPointer<DatePickerWidget>>();
    auto *picker = new DatePickerWidget(
        options,
        [this, holder](const QDateTime &picked) {
            if (*holder)
                closeRoute(*holder);
            amounts_->setStart(picked);
        },
        [holder] {
            if (*holder)
                closeRoute(*holder);
        });
    *holder = picker;
    showSheet(this, picker);
}

void InstallmentSubmitPage2::showFeeTypePicker()
{
    // The labels are made from this list in order, and the callback captures the same list, so
    // index 1 in the sheet is types[1] here.
    const QStringList types = installment::feeTypes();
    QStringList labels;
    for (const QString &type : types)
        labels << installment::feeTypeLabel(type);
    showOptions(this, S::current().installment_fee_type(), labels, {}, [this, types](int index) {
        // An index outside the list is ignored and the type stays as it is.
        if (index >= 0 && index < types.size())
            amounts_->setFeeType(types[index]);
    });
}

// Works like the fee type chooser, but builds a third parallel list with a hint for each type.
void InstallmentSubmitPage2::showLeftTypePicker()
{
    const QStringList types = installment::leftTypes();
    QStringList labels;
    QStringList hints;
    for (const QString &type : types) {
        labels << installment::leftTypeLabel(type);
        hints << installment::leftTypeTip(type);
    }
    showOptions(
        this, S::current().installment_left_type_title(), labels, hints, [this, types](int index) {
            if (index >= 0 && index < types.size())
                amounts_->setLeftType(types[index]);
        });
}

void InstallmentSubmitPage2::showExecutedExplanation()
{
    const S &s = S::current();
    const std::optional<QString> message = amounts_->executedExplanation();
    // No message is taken to mean that no start date has been chosen, so the user is asked for one
    // instead of being shown an explanation.
    if (!message) {
        toast(s.common_select_start_date());
        return;
    }
    ShowDialogArgs args;
    args.confirmText = s.common_i_see();
    args.withCancel = false;
    showDialogReact(this, s.installment_has_count(), *message, args);
}

void InstallmentSubmitPage2::preview()
{
    hideKeyboard();
    // When the presenter returns false, no sheet opens. Otherwise the sheet gets the presenter's
    // plan, not the texts of the fields.
    if (amounts_->preview())
        InstallmentPlanBillsSheet::show(this, amounts_->plan(), db_);
}

void InstallmentSubmitPage2::save()
{
    hideKeyboard();
    // The running save is tested first, so a second tap during a request neither repeats the
    // checks nor opens another confirmation.
    if (amounts_->saving.get() || !amounts_->checkSave())
        return;
    const S &s = S::current();
    // The answer arrives after this method has returned, when the step may already be gone
    // together with its presenter. The guarded pointer is then null and nothing is saved.
    QPointer<InstallmentAmountsPresenter> amounts(amounts_);
    whenDone(showDialogReact(this, s.common_confirm(), s.installment_save_message()), this,
        [amounts](bool confirmed) {
            if (confirmed && amounts)
                amounts->save();
        });
}

// The page

InstallmentSubmitPage::InstallmentSubmitPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , presenter_(new InstallmentSubmitPresenter(this))
{
    setObjectName(u"InstallmentSubmitPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AppBarOptions bar;
    bar.withDivider = false;
    layout->addWidget(NXAppBar::build(S::current().installment_submit_title(), bar));
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_, 1);
    // Set up last, since showStep() needs both the scroll area and the presenter.
    presenter_->step.watch(this, [this](int step) { showStep(step); });
}

// Input not yet handed over lives in the view, so it is read from there. The casts give null for a
// step that is not shown: on step 1 the call becomes hasWork(QString(), false, false), and the
// presenter judges by what it holds itself.
bool InstallmentSubmitPage::hasUnsavedWork() const
{
    const auto *first = qobject_cast<const InstallmentSubmitPage0 *>(stepView_);
    const auto *last = qobject_cast<const InstallmentSubmitPage2 *>(stepView_);
    return presenter_->hasWork(first ? first->nameField()->text() : QString(),
        first && first->hasAccount(), last && last->presenter()->saving.get());
}

// The new view is built first, then the old one is taken out and deleted later.
// QScrollArea::setWidget() would delete the old view at once, although the step may change from
// inside that view's own next().
void InstallmentSubmitPage::showStep(int step)
{
    QWidget *view = nullptr;
    switch (step) {
    case 0:
        view = new InstallmentSubmitPage0(*presenter_, session_, db_);
        break;
    case 1:
        view = new InstallmentSubmitPage1(*presenter_, session_, db_);
        break;
    default: {
        auto *amounts = new InstallmentSubmitPage2(*presenter_, session_, db_);
        // A save closes the whole wizard.
        amounts->presenter()->onClose = [this] { closePage(); };
        view = amounts;
        break;
    }
    }
    // The old step goes with its fields (and the amounts step with its preview timer).
    if (QWidget *old = scroll_->takeWidget())
        old->deleteLater();
    // hasUnsavedWork() casts this pointer, so it must not go on pointing to the view that is about
    // to be deleted.
    stepView_ = view;
    scroll_->setWidget(view);
}
