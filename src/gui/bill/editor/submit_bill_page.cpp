/*
 * Lays out the bill editor: a stack of tab pages on top, then the remark-and-amount row, the chip
 * row, and the keypad or image panel at the bottom. User input is passed to the BillEditorModel,
 * whose watches, set up in onStart, call the refresh methods that bring the widgets in line with
 * its state. Tab pages are built when first shown and deleted by the destructor while the model
 * still exists. An event filter on the application routes keys to the keypad, and a focus handler
 * brings the focus back into the body after a sheet or dialog closes. The sheets opened here write
 * their result into the model, so the chips follow through the watches.
 */
#include "gui/bill/editor/submit_bill_page.h"

#include "base/bill/transfer_state.h"
#include "base/config/user_api_configs.h"
#include "base/image/file_item.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/records/currency.h"
#include "base/texts/record_texts.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bill/editor/add_bill_action_chip.h"
#include "gui/bill/editor/add_bill_choice_chip.h"
#include "gui/bill/editor/calculate_panel_widget.h"
#include "gui/bill/editor/choose_category_page.h"
#include "gui/bill/editor/submit_bill_tab_widget.h"
#include "gui/bill/editor/transfer_page.h"
#include "gui/billflag/bill_flag_dialog.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/category_submit_page.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tappable.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/tags/bill_tags_select_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSubmitMoneyRowHeight = 56;
constexpr int kSubmitChipScrollMs = 200;
// Room added to a chip's right edge when it is about to open, so that the scroll also makes place
// for the part it grows by.
constexpr int kSubmitChipExpand = 28;
constexpr int kSubmitFeeSlideMs = 300;

// Both types share the single transfer tab, and for both the asset chip and the app bar's category
// action are hidden.
bool isTransferKind(int type)
{
    return type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay;
}

// A surface whose free area runs an action when clicked (the chip row, the fee panel). It is no
// Tab stop: its action only puts the remark's typing or the image panel away, and the controls
// on it are stops of their own.
class SubmitTapSurface : public Tappable<QWidget>
{
public:
    explicit SubmitTapSurface(std::function<void()> onTap, QWidget *parent = nullptr)
        : Tappable(std::move(onTap), parent)
    {
        setFocusPolicy(Qt::NoFocus);
    }
};

// Press-and-drag scrolls the chip row sideways, from the chips as from the row between them.
// A press that moves less than the platform's drag distance stays a tap; once the pointer has
// moved further, the press becomes a drag: the pressed chip lets go, and neither the chip nor
// the row sees the moves or the release, so nothing is tapped.
class SubmitChipDrag : public QObject
{
public:
    // The scroll area is the parent and owns the filter, so `area_` stays valid for the filter's
    // lifetime and the caller need not keep a pointer to it.
    explicit SubmitChipDrag(QScrollArea *area)
        : QObject(area)
        , area_(area)
    { }

    // Watches `row` and every widget in it.
    void watch(QWidget *row)
    {
        // findChildren walks the whole tree but sees only widgets that exist now: call this after
        // the chips have been added, as a later one would not start a drag.
        row->installEventFilter(this);
        for (QWidget *child : row->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

protected:
    // A press travelling up from a chip to the row is seen twice; each step reads the pointer's
    // global position, so seeing it again changes nothing.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            QScrollBar *bar = area_->horizontalScrollBar();
            // The user takes over from a scroll to a chip under way.
            for (QPropertyAnimation *scroll : bar->findChildren<QPropertyAnimation *>())
                scroll->stop();
            // The press is only noted here and passed on, because the chip must see it to go down
            // and to be tapped if the pointer stays put.
            pressed_ = true;
            dragging_ = false;
            // Global, since the chips move under the pointer while the row scrolls and a position
            // local to them would shift along.
            pressX_ = mouse->globalPosition().x();
            startValue_ = bar->value();
            return false;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Moves without a left press noted before, such as plain hovering, are none of the
            // drag's business.
            if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
                return false;
            const qreal dx = mouse->globalPosition().x() - pressX_;
            if (!dragging_) {
                // With a drag distance of 10, a move of 9 pixels to either side still counts as a
                // tap and one of 10 starts the drag.
                if (qAbs(dx) < QApplication::startDragDistance())
                    return false;
                dragging_ = true;
                // The chip will not see the release, so without this it would stay drawn as
                // pressed. The cast gives null when the press was on the row itself.
                if (auto *chip = qobject_cast<QAbstractButton *>(watched))
                    chip->setDown(false);
            }
            // Measured from the press, not from the last move: starting at 40 with the pointer 30
            // to the left, dx is -30 and the bar goes to 70. The bar itself clamps values beyond
            // its range.
            area_->horizontalScrollBar()->setValue(startValue_ - qRound(dx));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            // Read before the reset, as the result decides whether the release is swallowed (a
            // drag) or reaches the chip (a tap).
            const bool dragged = dragging_;
            pressed_ = false;
            dragging_ = false;
            return dragged;
        }
        default:
            return false;
        }
    }

private:
    QScrollArea *area_;
    bool pressed_ = false;
    bool dragging_ = false;
    qreal pressX_ = 0;
    int startValue_ = 0;
};

// The remark-and-amount row with the fee and coupon panel lying over it: the panel always has
// the row's size, only its position moves while it slides.
class SubmitMoneyRow : public QWidget
{
public:
    explicit SubmitMoneyRow(QWidget *parent)
        : QWidget(parent)
    { }
    // The overlay is in no layout, so nothing but the resize below keeps its size. Setting it does
    // not size it at once: slideFeePanel does that when it shows the panel.
    void setOverlay(QWidget *overlay) { overlay_ = overlay; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (overlay_)
            overlay_->resize(size());
    }

private:
    QWidget *overlay_ = nullptr;
};

} // namespace

// Builds the frame and the controls, but no tab page yet: that waits for onStart. A given `env`
// replaces the one derived from the session, and the sheets opened later take their database and
// user id from it through the model.
SubmitBillPage::SubmitBillPage(
    BillEditorArgs args, UserSession &session, std::optional<BillEditorEnv> env, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , model_(std::make_unique<BillEditorModel>(
          std::move(args), env ? *env : BillEditorEnv::of(session), this))
    , newMode_(!model_->editBill())
    , addCate_(NXAppBar::buildSimpleBarAction([this] { onAddCategory(); }, { .icon = Icons::kAdd }))
    , body_(new QWidget(this))
    , stack_(new QStackedWidget(body_))
    , bottom_(new QStackedWidget(body_))
    , keypad_(new CalculatePanelWidget(model_->keypad(), bottom_))
{
    // These switches are read once, so a setting changed while the editor is open has no effect
    // here. The exception is billFlagOn_, which the flag dialog's callback updates.
    const BillEditorEnv &e = model_->env();
    baoxiaoEnabled_ = e.signedIn && UserApiConfigs::isBaoXiaoOpen();
    billFlagOn_ = e.billFlagOn;
    multiCurrency_ = UserApiConfigs::isMultiCurrencyOpen();

    // Comes before firstPage, which looks at the number of titles, and before the page slots are
    // counted out below.
    setupTitles();
    const int first = firstPage();
    // Editing an existing bill offers a single tab, so no tab bar is made. tabs_ is null then, and
    // its users test for that.
    if (newMode_)
        tabs_ = new SubmitBillTabWidget(titles_, first, [this](int index) { selectTab(index); });
    AppBarOptions barOptions;
    barOptions.actions = { addCate_ };
    barOptions.centerTitle = true;
    barOptions.closeIcon = Icons::kClose;
    barOptions.titleWidget = tabs_;
    // The title stays empty here: a new bill shows the tabs in its place, and an existing one gets
    // its title in retranslate.
    bar_ = NXAppBar::build(QString(), barOptions);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(body_, 1);

    // The body takes the keys when the editor opens or is clicked, but is no Tab stop: it draws
    // no mark of its own.
    body_->setFocusPolicy(Qt::ClickFocus);
    body_->setObjectName(QStringLiteral("KeyBoardNode"));
    auto *bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(stack_, 1);
    bodyLayout->addWidget(new DividerLine(0.5, body_));
    bodyLayout->addWidget(buildMoneyRow());
    bodyLayout->addWidget(buildChipRow());
    bottom_->addWidget(keypad_);
    bodyLayout->addWidget(bottom_);

    // One empty slot per title, so that titles_, pageKinds_ and pages_ share their indexes. A null
    // slot means the tab has not been opened yet.
    for (int i = 0; i < titles_.size(); ++i)
        pages_ << nullptr;
    firstPage_ = first;
}

// The pages are deleted by hand because, as children of the stack, they would otherwise go only in
// QWidget's destructor, after the members and with them the model are gone.
SubmitBillPage::~SubmitBillPage()
{
    // Widgets that lose the focus while they go must not call back into a page half destroyed.
    disconnect(focusConnection_);
    // onDispose takes the same two steps. Repeating them is harmless and covers a page that is
    // destroyed without having been disposed.
    qApp->removeEventFilter(this);
    // The pages watch the model: they go first.
    for (QWidget *page : pages_)
        delete page;
    pages_.clear();
}

// Fills titles_ and pageKinds_ side by side: kind 0 or 1 stands for a category page of that type,
// 2 for the transfer page. A new bill gets the expense and income tabs, plus the transfer tab if
// assets are shown; an existing bill gets just the tab of its own type.
void SubmitBillPage::setupTitles()
{
    const S &s = S::current();
    if (newMode_) {
        titles_ = { s.spend(), s.income() };
        pageKinds_ = { 0, 1 };
        if (model_->showAsset()) {
            titles_ << s.tranfser();
            pageKinds_ << 2;
        }
        return;
    }
    const int type = model_->billType.value();
    if (type == Bill::kTypeIncome) {
        titles_ = { s.income() };
        pageKinds_ = { 1 };
    } else if (isTransferKind(type)) {
        titles_ = { s.tranfser_or_credit_huankuan() };
        pageKinds_ = { 2 };
    } else {
        // Takes what is neither income nor a transfer kind, so a kTypeBaoxiao bill is edited on
        // the expense tab too.
        titles_ = { s.spend() };
        pageKinds_ = { 0 };
    }
}

// The index counts tabs, not bill types. A new transfer opens tab 2 only if setupTitles added that
// tab; with two titles it falls back to tab 0.
int SubmitBillPage::firstPage() const
{
    if (!newMode_)
        return 0;
    const int type = model_->billType.value();
    return type == Bill::kTypeIncome                        ? 1
        : type == Bill::kTypeTransfer && titles_.size() > 2 ? 2
                                                            : 0;
}

// Makes the page for a tab and starts it only after it is in the stack, so that what it sets while
// starting lasts. `index` must be a valid slot; showPage checks that and stores the result so that
// this runs once per tab.
QWidget *SubmitBillPage::buildPage(int index)
{
    const int kind = pageKinds_.at(index);
    BasePage *page = nullptr;
    if (kind == 2) {
        transfer_ = new TransferPage(*model_, session_, stack_);
        page = transfer_;
    } else {
        page = new ChooseCategoryPage(
            *model_, kind,
            [this](const std::optional<Category> &c) {
                // Picking a category also ends typing in the remark and shuts the image panel, so
                // the keypad is back for the amount.
                onClick();
                model_->onCategoryChosen(c);
            },
            session_, [this, kind] { addFirstCategory(kind); }, stack_);
    }
    stack_->addWidget(page);
    page->start();
    return page;
}

// Builds the page on first use and afterwards shows the same one again, so a tab keeps its state
// while the user looks at another. An index out of range is ignored.
void SubmitBillPage::showPage(int index)
{
    if (index < 0 || index >= pages_.size())
        return;
    if (!pages_.at(index))
        pages_[index] = buildPage(index);
    stack_->setCurrentWidget(pages_.at(index));
}

// Kinds 0 and 1 serve as bill types as they are. Kind 2 stands for two types, so the transfer page
// is asked which one applies; before that page is built the answer is kTypeTransfer.
int SubmitBillPage::typeOfPage(int index) const
{
    const int kind = pageKinds_.value(index, 0);
    if (kind != 2)
        return kind;
    // Back on the transfer tab the type follows its repayment switch.
    return transfer_ && transfer_->state().repaymentOn() ? Bill::kTypeCreditRepay
                                                         : Bill::kTypeTransfer;
}

// Goes through the tab bar when the bar is on another tab, so that bar, page and bill type change
// together. The call that comes back finds the indexes equal and does the work below, which ends
// the recursion.
void SubmitBillPage::selectTab(int index)
{
    if (tabs_ && tabs_->currentIndex() != index) {
        tabs_->setCurrentIndex(index); // comes back here through currentChanged
        return;
    }
    // The page comes first: typeOfPage reads the repayment switch of the transfer page, which
    // exists only once the page has been built.
    showPage(index);
    // Only a new bill takes its type from the tab. An existing one keeps the type it was loaded
    // with, which may be finer than its tab, such as kTypeBaoxiao on the expense tab.
    if (newMode_)
        model_->onBillTypeChanged(typeOfPage(index));
}

QWidget *SubmitBillPage::currentTabPage() const
{
    return stack_->currentWidget();
}

// Null if the tab has not been opened yet or does not exist. `type` must be 0 or 1: kind 2 belongs
// to the transfer page, for which the cast would not hold.
ChooseCategoryPage *SubmitBillPage::categoryPage(int type) const
{
    for (int i = 0; i < pages_.size(); ++i) {
        if (pageKinds_.at(i) == type && pages_.at(i))
            return static_cast<ChooseCategoryPage *>(pages_.at(i));
    }
    return nullptr;
}

// Creates the remark row and the fee panel as siblings in one container. Only the remark row is in
// the layout and gives the container its size; the panel is placed over it by slideFeePanel.
QWidget *SubmitBillPage::buildMoneyRow()
{
    auto *moneyRow = new SubmitMoneyRow(body_);
    moneyRow_ = moneyRow;
    moneyRow_->setMinimumHeight(kSubmitMoneyRowHeight);
    auto *rowLayout = new QVBoxLayout(moneyRow_);
    rowLayout->setContentsMargins(0, 0, 0, 0);

    remarkRow_ = new QWidget(moneyRow_);
    // Hidden under the panel, the row keeps its room.
    QSizePolicy keepRoom = remarkRow_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    remarkRow_->setSizePolicy(keepRoom);
    auto *row = new QHBoxLayout(remarkRow_);
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(8);
    tagsChip_ = new AddBillActionChip([this] { openTagsDialog(); }, remarkRow_);
    row->addWidget(tagsChip_);
    remark_ = new QLineEdit(remarkRow_);
    remark_->setMaxLength(500);
    remark_->setFrame(false);
    remark_->setText(model_->remark.get());
    // textEdited fires for the user's typing but not for setText, so a remark written into the
    // field from the model does not come back here.
    connect(remark_, &QLineEdit::textEdited, this,
        [this](const QString &text) { model_->remark.set(text); });
    row->addWidget(remark_, 1);
    // The amount of the remark-and-amount row runs the same action when clicked.
    amount_ = new Tappable<QLabel>([this] { onClick(); }, remarkRow_);
    amount_->setCursor(Qt::PointingHandCursor);
    amount_->setTextFormat(Qt::PlainText);
    amount_->setContentsMargins(8, 2, 8, 2);
    amount_->setFocusPolicy(Qt::NoFocus); // as the surfaces: a click's gesture, no Tab stop
    row->addWidget(amount_);
    currencyChip_ = new CurrencyChooseWidget(
        model_->currencySymbol(),
        [this] {
            model_->onCurrencyChipTap();
            onClick();
        },
        true, remarkRow_);
    row->addWidget(currencyChip_);
    rowLayout->addWidget(remarkRow_);

    // Over the row, outside its layout; hidden until a fee or coupon input opens.
    feePanel_ = new SubmitTapSurface([this] { onClick(); }, moneyRow_);
    // The remark row is visible again as soon as the panel starts to slide out, so the panel has
    // to be opaque not to let it show through.
    feePanel_->setAutoFillBackground(true);
    feePanel_->hide();
    moneyRow->setOverlay(feePanel_);
    auto *fee = new QHBoxLayout(feePanel_);
    fee->setContentsMargins(16, 4, 16, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    feeTitle_ = new QLabel(feePanel_);
    feeHint_ = new QLabel(feePanel_);
    feeHint_->setWordWrap(true);
    texts->addWidget(feeTitle_);
    texts->addWidget(feeHint_);
    fee->addLayout(texts, 1);
    feeText_ = new QLabel(feePanel_);
    fee->addWidget(feeText_);

    // Animates the position alone. The size follows the row, so resizing the window during a slide
    // does not disturb it.
    feeSlide_ = new QPropertyAnimation(feePanel_, "pos", this);
    feeSlide_->setDuration(kSubmitFeeSlideMs);
    feeSlide_->setEasingCurve(QEasingCurve::OutCubic);
    // The signal also comes at the end of the slide in, when the panel must stay; the flag tells
    // the two apart.
    connect(feeSlide_, &QPropertyAnimation::finished, this, [this] {
        if (!feePanelShown_)
            feePanel_->hide();
    });
    return moneyRow_;
}

QWidget *SubmitBillPage::buildChipRow()
{
    chipScroll_ = new QScrollArea(body_);
    chipScroll_->setFrameShape(QFrame::NoFrame);
    chipScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll_->setWidgetResizable(true);
    chipScroll_->setFocusPolicy(Qt::NoFocus);
    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto *row = new SubmitTapSurface([this] { onClick(); });
    auto *layout = new QHBoxLayout(row);
    // The keypad's button margin for the window's size, so that the chips keep the same side
    // distance and gaps as the keys below them.
    const int s = CalculatePanelWidget::getButtonMargin(windowSizeOf(this));
    layout->setContentsMargins(s, 4, s, 4);
    layout->setSpacing(s);

    assetChip_ = new AddBillActionChip([this] { showChooseAssetSheet(); }, row);
    bookChip_ = new AddBillActionChip([this] { showChooseBookSheet(); }, row);
    dateChip_ = new AddBillActionChip([this] { showDatePicker(); }, row);
    // Turns the expense into a kTypeBaoxiao bill and back. The chip's own look is set from the
    // bill type in refreshChips, so it also follows changes made elsewhere.
    baoxiaoChip_ = new AddBillChoiceChip(
        [this](bool selected) {
            onClick();
            model_->onBillTypeChanged(selected ? Bill::kTypeBaoxiao : Bill::kTypeSpend);
        },
        row);
    imageChip_ = new AddBillActionChip([this] { switchImage(); }, row);
    feeChip_ = new AddBillActionChip(
        [this] {
            // The model goes first, since the scroll below needs feeCheck as it is after the click
            // to know whether the chip is opening.
            model_->onFeeChipClick();
            scrollChipsLayout(feeChip_, model_->feeCheck.get());
            onClick();
        },
        row);
    couponChip_ = new AddBillActionChip(
        [this] {
            model_->onCouponChipClick();
            scrollChipsLayout(couponChip_, model_->couponCheck.get());
            onClick();
        },
        row);
    flagChip_ = new AddBillActionChip([this] { openBillFlagDialog(); }, row);
    // The type is spelled out because the chips belong to different classes and the list's type
    // could not be deduced. The order here is the order on screen.
    for (QWidget *chip : std::initializer_list<QWidget *> { assetChip_, bookChip_, dateChip_,
             baoxiaoChip_, imageChip_, feeChip_, couponChip_, flagChip_ })
        layout->addWidget(chip);
    layout->addSpacing(s);
    // Chips that do not fill the width stay on the left, and the rest is free area of the row that
    // runs onClick.
    layout->addStretch(1);
    chipScroll_->setWidget(row);
    (new SubmitChipDrag(chipScroll_))->watch(row);
    // The 8 are the layout's top and bottom margins of 4 each; with less, the chips would be cut
    // off, as vertical scroll bars are switched off.
    chipScroll_->setFixedHeight(AddBillActionChip::kHeight + 8);
    return chipScroll_;
}

void SubmitBillPage::onStart()
{
    // The first tab's page is made once the editor sits in the window: the fonts and colours a
    // page sets as it starts do not survive the editor being placed there afterwards.
    showPage(firstPage_);
    BillEditorModel &m = *model_;
    // The type decides the colours of the tab, the amount and the save key, which chips are
    // visible and whether the fee panel may show, so the three parts are refreshed together.
    m.billType.watch(this, [this](int) {
        refreshTabColor();
        refreshChips();
        refreshMoneyRow();
    });
    m.money.watch(this, [this](const QString &) { refreshMoneyRow(); });
    // Fee and coupon values appear twice, in the sliding panel and in the chip's label, hence both
    // refreshes.
    for (StateHolder<QString> *text : { &m.feeValue, &m.couponValue })
        text->watch(this, [this](const QString &) {
            refreshMoneyRow();
            refreshChips();
        });
    for (StateHolder<bool> *check : { &m.feeCheck, &m.couponCheck })
        check->watch(this, [this](bool) {
            refreshMoneyRow();
            refreshChips();
        });
    m.outAsset.watch(this, [this](const auto &) { refreshChips(); });
    m.selectBook.watch(this, [this](const Book &) { refreshChips(); });
    m.date.watch(this, [this](const QDateTime &) { refreshChips(); });
    m.billFlag.watch(this, [this](qint64) { refreshChips(); });
    m.billTags.watch(this, [this](const QList<Tag> &) { refreshMoneyRow(); });
    m.currencyValue.watch(this, [this](const auto &) { refreshMoneyRow(); });
    m.remark.watch(this, [this](const QString &text) {
        // Typing sets the model, which calls back here with the same text. Setting it again would
        // throw the cursor to the end in the middle of a word, so only a differing text is
        // written.
        if (remark_->text() != text)
            remark_->setText(text);
    });
    m.images.watch(this, [this](const QStringList &keys) {
        // The panel holds its own items, so a list emptied in the model has to be passed on to it.
        // While the panel is open, its items are left alone.
        if (keys.isEmpty() && imagePanel_ && !model_->imageCheck.value())
            imagePanel_->clearImages();
        refreshChips();
    });
    m.imageCheck.watch(this, [this](bool open) {
        // The panel is made at the first opening, from the keys the model holds then. Later
        // openings show the same panel again with the items it has.
        if (open && !imagePanel_) {
            QList<FileItemPtr> items;
            for (const QString &key : model_->images.get())
                items << FileItem::forKey(key);
            imagePanel_ = new ImagePanelWidget(session_, items, true, bottom_);
            bottom_->addWidget(imagePanel_);
            connect(imagePanel_, &ImagePanelWidget::itemsChanged, this, [this] { refreshChips(); });
        }
        // With `open` true the panel exists by now, as the block above has made it if needed.
        bottom_->setCurrentWidget(open ? static_cast<QWidget *>(imagePanel_) : keypad_);
        refreshChips();
    });

    // Installed on the application because keys go straight to the focused widget; this way the
    // keypad can take them before a chip or a page does. eventFilter limits itself to the body's
    // widgets.
    qApp->installEventFilter(this);
    focusConnection_
        = connect(qApp, &QApplication::focusChanged, this, &SubmitBillPage::onFocusChanged);
    // A dialog opened as the first tab started (the repayment tip) keeps the keys: the body gets
    // them back when it closes (onFocusChanged).
    const Navigator *nav = Navigator::of(this);
    if (!nav || nav->top() == nav->routeContentOf(this))
        body_->setFocus(Qt::OtherFocusReason);
}

void SubmitBillPage::onDispose()
{
    disconnect(focusConnection_);
    qApp->removeEventFilter(this);
    // Slots of tabs that were never opened are null; the cast passes null through and they are
    // skipped. The pages are deleted later, in the destructor.
    for (QWidget *page : pages_) {
        if (auto *base = qobject_cast<BasePage *>(page))
            base->dispose();
    }
}

// -- Keys and focus ----------------------------------------------------------------------------

bool SubmitBillPage::eventFilter(QObject *watched, QEvent *event)
{
    // This sees the events of the whole application, so the cheap test on the type comes first.
    // Releases go on to the keypad as well as presses.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys for the app bar or for a sheet over the editor do not belong to the keypad.
    if (!widget || (widget != body_ && !body_->isAncestorOf(widget)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // An event that was not taken travels up through the body's widgets: the keypad is asked
    // only where it starts, at the focused widget.
    QWidget *focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != body_)
        return false;
    // In the remark, keys are its own but Enter, which saves as it does elsewhere in the editor.
    if (remarkFocused_ && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // A control reached by Tab (a chip, a category) is pressed by Return, Enter or Space as a
    // tap does; the keypad keeps the digits and the other keys.
    if (!remarkFocused_ && focus && focus != body_ && (focus->focusPolicy() & Qt::TabFocus)
        && isPressKey(key))
        return false;
    // Returning true keeps the key from the focused widget, so a digit the keypad took has no
    // second effect there. The keypad widget is redrawn by hand because the key went to its model
    // and not through a button.
    const bool handled = model_->keypad().onKeyboardInput(*key);
    if (handled)
        keypad_->refresh();
    return handled;
}

void SubmitBillPage::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches the page when no widget inside took it (the keypad maps no Escape; the
    // remark and the chips pass it on): it acts as the close button of the app bar.
    if (event->key() == Qt::Key_Escape) {
        requestCloseRoute(this);
        event->accept();
        return;
    }
    BasePage::keyPressEvent(event);
}

// Qt asks this on Tab and Shift+Tab, so the order is worked out anew before the move and includes
// pages built since the last one.
bool SubmitBillPage::focusNextPrevChild(bool next)
{
    // The pages under the tabs are made when first shown (the transfer tab's accounts after the
    // chips and the remark): Tab follows what is shown, top to bottom.
    orderTabStopsAsShown({ bar_, body_ });
    return BasePage::focusNextPrevChild(next);
}

// Keeps the keys inside the editor. While the focus is in the body it notes whether the remark has
// it; that note stays as it is when the focus leaves, so the right one of the two gets it back.
void SubmitBillPage::onFocusChanged(QWidget *old, QWidget *now)
{
    if (now && (now == body_ || body_->isAncestorOf(now))) {
        remarkFocused_ = now == remark_;
        return;
    }
    const auto inPage = [this](const QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    // If the old widget was in the page too, the user moved on by Tab or a click, for example to
    // the app bar, and the focus stays there.
    if (old && inPage(now) && !inPage(old)) {
        // The keys came in from outside the editor (a sheet or dialog over it closed and handed
        // them to the next control, which drew its ring): the body, or the remark when it had
        // them last, takes them as it would have had nothing been over the editor.
        const QPointer<QWidget> arrived(now);
        // Deferred to the event loop so that the running focus change can finish first. The page
        // is the timer's context, so nothing runs if it is destroyed meanwhile, and the QPointer
        // does the same for the widget.
        QTimer::singleShot(0, this, [this, arrived] {
            // Only while the keys are still where they arrived (not moved on by the user).
            if (!isVisible() || !arrived || QApplication::focusWidget() != arrived
                || arrived == body_ || body_->isAncestorOf(arrived))
                return;
            (remarkFocused_ ? static_cast<QWidget *>(remark_) : body_)
                ->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    // The focus left for nothing, or for the window around the page (a sheet or dialog closed):
    // the body, or the remark when it had it last, takes it back.
    if (now && !now->isAncestorOf(this))
        return;
    // Looks again once things have settled: if another control or a newly opened dialog has taken
    // the focus by then, it is left alone.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (focus && !focus->isAncestorOf(this))
            return;
        (remarkFocused_ ? static_cast<QWidget *>(remark_) : body_)->setFocus(Qt::OtherFocusReason);
    });
}

// Moves the focus from the remark to the body, after which digits go to the keypad again. If the
// remark does not have the focus, nothing changes.
void SubmitBillPage::hideSoftKeyboard()
{
    if (remark_->hasFocus()) {
        remarkFocused_ = false;
        body_->setFocus(Qt::OtherFocusReason);
    }
}

// The common "put everything away" action of the free areas, the amount and several chips. It only
// ever closes the image panel, since switchImage is called just when that is open.
void SubmitBillPage::onClick()
{
    hideSoftKeyboard();
    if (model_->imageCheck.value())
        switchImage();
}

// -- Chips -------------------------------------------------------------------------------------

void SubmitBillPage::switchImage()
{
    hideSoftKeyboard();
    // The toggle changes imageCheck, whose watch builds or swaps the panel. The chip is scrolled
    // into view only if the model reports true, and the value read here is the new one.
    if (model_->toggleImagePanel())
        scrollChipsLayout(imageChip_, model_->imageCheck.value());
}

// Scrolls right just far enough for the chip's right edge. With that edge at 400, opening adds 28;
// at bar value 0 and a viewport of 360 the row goes to 428 - 360 = 68. At bar value 100 the edge
// lies at 328 and nothing moves.
void SubmitBillPage::scrollChipsLayout(QWidget *chip, bool expanding)
{
    if (!chip || !chip->isVisible())
        return;
    QScrollBar *bar = chipScroll_->horizontalScrollBar();
    const int edge = chip->geometry().right() + (expanding ? kSubmitChipExpand : 0);
    const int screen = chipScroll_->viewport()->width();
    if (edge - bar->value() < screen)
        return;
    // Without a start value the animation begins where the bar is. It must be a child of the bar:
    // SubmitChipDrag looks there for running scrolls to stop them, and stopping deletes them.
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(kSubmitChipScrollMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(edge - screen);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SubmitBillPage::showDatePicker()
{
    onClick();
    // The callbacks are created before the sheet they have to close, so they share a holder that
    // is filled by the assignment below. The QPointer in it turns null once the sheet is gone and
    // does not keep it alive.
    auto picker = std::make_shared<QPointer<QWidget>>();
    DatePickerWidget::Options options;
    options.initial = model_->date.value();
    options.timeEnabled = model_->env().billTimeOn;
    *picker = new DatePickerWidget(
        options,
        [this, picker](const QDateTime &date) {
            model_->date.setValue(date);
            if (*picker)
                closeRoute(*picker);
        },
        [picker] {
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker, { .enableDrag = false });
}

void SubmitBillPage::showChooseAssetSheet()
{
    onClick();
    // Some bills are tied to their asset; for them a toast gives the reason and no sheet opens.
    if (!model_->canChangeAsset()) {
        toast(S::current().bill_edit_bx_asset_locked());
        return;
    }
    const int type = model_->billType.value();
    ChooseAssetArgs args;
    args.canChooseNull = true;
    args.title = type == Bill::kTypeIncome ? S::current().choose_asset_for_income()
                                           : S::current().choose_asset_for_outcome();
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new ChooseAssetSheetWidget(
        [this, sheet](const std::optional<Asset> &asset) {
            if (*sheet)
                closeRoute(*sheet);
            // Takes the bill type at the time of the choice rather than `type` from when the sheet
            // was opened.
            model_->onChooseAsset(model_->billType.value(), asset);
        },
        session_, args, model_->env().db, model_->env().userId);
    showSheet(this, *sheet);
}

void SubmitBillPage::showChooseBookSheet()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    args.singleChoice = true;
    args.preselectId = model_->selectBook.get().bookId;
    args.onChoose = [this, sheet](const Book &book) {
        if (*sheet)
            closeRoute(*sheet);
        // Choosing the book already selected just closes the sheet, so the watchers of the book
        // are not run for nothing.
        if (book.bookId != model_->selectBook.get().bookId)
            model_->selectBook.set(book);
    };
    *sheet = new ChooseBookSheet(args, session_, model_->env().db);
    showSheet(this, *sheet);
}

void SubmitBillPage::openBillFlagDialog()
{
    // False because this chip does not grow: it is only brought into view if it lies beyond the
    // right edge.
    scrollChipsLayout(flagChip_, false);
    auto *dialog = new BillFlagDialog(
        model_->billFlag.value(), model_->billType.value(),
        [this](bool on, qint64 bits) {
            model_->billFlag.setValue(bits);
            // The watch on billFlag covers a change of the bits. Switching the feature on or off
            // may leave them as they are, so the chip's visibility is refreshed here.
            if (on != billFlagOn_) {
                billFlagOn_ = on;
                refreshChips();
            }
        },
        model_->env().userId);
    showSheet(this, dialog);
}

// The dialog starts from the bill's current tags, and its result replaces the whole list; the
// watch on billTags then updates the count on the chip.
void SubmitBillPage::openTagsDialog()
{
    BillTagsSelectWidget::show(
        this, model_->billTags.get(), session_,
        [this](const QList<Tag> &tags) { model_->billTags.set(tags); }, model_->env().db);
}

void SubmitBillPage::onAddCategory()
{
    if (!session_.checkLogin(S::current().manage_category_hint_for_not_login()))
        return;
    // The manage page knows two sides only, so a kTypeBaoxiao bill opens the expense side.
    // Transfers do not get here from the app bar, as refreshChips hides the action for them.
    const int side = model_->billType.value() == Bill::kTypeIncome ? 1 : 0;
    gotoPage(
        this, new CategoryManagePage(model_->selectBook.get(), session_, side, model_->env().db));
}

// The action of an empty category page. It goes straight to the form for one category, and takes
// the kind from the page that asked rather than from the bill type.
void SubmitBillPage::addFirstCategory(int type)
{
    if (!session_.checkLogin(S::current().manage_category_hint_for_not_login()))
        return;
    CateSubmitArgs args;
    args.bookId = model_->selectBook.get().bookId;
    args.type = type;
    gotoPage(this, new CategorySubmitPage(args, session_, model_->env().db, model_->env().userId));
}

// -- BillEditorDialogs -------------------------------------------------------------------------

void SubmitBillPage::showCurrencyConvert(int billType, const std::optional<Asset> &asset,
    const CurrencyValues &values, std::function<void(const CurrencyValues &)> onConfirm)
{
    CurrencyConvertDialog::show(
        this, billType, asset, values, std::move(onConfirm), session_, model_->env().db);
}

// Closes the sheet before calling `onPicked`, and hands over just the symbol of the chosen
// currency.
void SubmitBillPage::chooseCurrency(std::function<void(const QString &symbol)> onPicked)
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new SelectedCurrencyListSheet(
        S::current().currency_manage_title(),
        [sheet, onPicked = std::move(onPicked)](const Currency &currency) {
            if (*sheet)
                closeRoute(*sheet);
            onPicked(currency.symbol);
        },
        session_, model_->env().db);
    showSheet(this, *sheet);
}

void SubmitBillPage::showCouponTips()
{
    const S &s = S::current();
    TipsSheetArgs args;
    args.confirmText = s.common_i_see();
    // The sheet is passed in as an argument, so no shared holder is needed to close it.
    args.onConfirm = [](QWidget *sheet) { closeRoute(sheet); };
    showSheet(this,
        new IndexTipsListSheet(
            s.coupon(), { s.coupon_tips_rules(), s.coupon_eg_1(), s.coupon_eg_2() }, args));
}

void SubmitBillPage::showHuanKuanTips()
{
    const S &s = S::current();
    ShowDialogArgs args;
    args.confirmText = s.common_i_see();
    args.withCancel = false;
    showDialogReact(this, s.common_tips(), s.transfer_huankuan_tips(), args);
}

void SubmitBillPage::closePage()
{
    BasePage::closePage();
}

// No value means that the image panel has never been opened, which differs from a panel with an
// empty list. Otherwise the caller gets the keys together with whether the images are prepared.
std::optional<BillEditorDialogs::ImagePanelItems> SubmitBillPage::imagePanelItems() const
{
    if (!imagePanel_)
        return std::nullopt;
    return ImagePanelItems { imagePanel_->isImagePrepared(), imagePanel_->getImageKeys() };
}

// -- Showing the state -------------------------------------------------------------------------

void SubmitBillPage::refreshChips()
{
    // Sets texts, colours and visibility of the chips afresh from the model, the language and the
    // theme. It keeps no state of its own, so it can be called after any change, in any order and
    // more than once.
    const S &s = S::current();
    const ColorScheme &colors = AppTheme::current().colorScheme;
    const bool dark = AppTheme::current().isDark();
    const int type = model_->billType.value();
    const BillEditorEnv &env = model_->env();

    addCate_->setVisible(!isTransferKind(type));

    assetChip_->setVisible(model_->showAsset() && !isTransferKind(type));
    if (const std::optional<Asset> asset = model_->outAsset.getAsset(type)) {
        QString label = asset->name;
        // With several currencies in use the label names the asset's currency, or the base one if
        // the asset has none: "Cash" without a currency and a base of EUR gives "Cash EUR".
        if (multiCurrency_)
            label += QLatin1Char(' ')
                + (asset->currency.isEmpty() ? UserApiConfigs::getBaseCurrency() : asset->currency);
        assetChip_->setLabel(label);
        assetChip_->setSemanticLabel(s.a11_current_asset() + QLatin1Char(' ') + label);
    } else if (const std::optional<QString> kept = model_->keptAccountName()) {
        // The bill's own account, not yet stored on this device: named as the bill names it.
        const QString label = kept->isEmpty() ? s.asset_none() : *kept;
        assetChip_->setLabel(label);
        assetChip_->setSemanticLabel(s.a11_current_asset() + QLatin1Char(' ') + label);
    } else {
        assetChip_->setLabel(s.asset_none());
        assetChip_->setSemanticLabel(QString());
    }
    assetChip_->setToolTip(s.a11_current_asset());

    bookChip_->setVisible(env.signedIn);
    const Book &book = model_->selectBook.get();
    // The book with id -1 gets its name from RecordTexts rather than from its record. If the name
    // is empty, the label falls back to the general word for a book.
    const QString bookName = book.bookId == -1 ? RecordTexts::bookName(book) : book.name;
    bookChip_->setLabel(bookName.isEmpty() ? s.book() : bookName);
    bookChip_->setSemanticLabel(s.a11y_book_entry_button() + bookName);
    bookChip_->setToolTip(s.book());

    dateChip_->setLabel(model_->dateText());
    dateChip_->setSemanticLabel(s.bill_time() + QLatin1Char(' ') + dateChip_->label());
    dateChip_->setToolTip(s.bill_time());

    baoxiaoChip_->setVisible(
        baoxiaoEnabled_ && (type == Bill::kTypeSpend || type == Bill::kTypeBaoxiao));
    baoxiaoChip_->retranslate(s.baoxiao());
    baoxiaoChip_->setSelected(type == Bill::kTypeBaoxiao);

    const bool imageOpen = model_->imageCheck.value();
    // Once the panel exists, its own list is counted, so images just added show on the chip; until
    // then the model's keys are.
    const int imageCount
        = imagePanel_ ? imagePanel_->state().count() : int(model_->images.get().size());
    imageChip_->setVisible(env.imageOn);
    imageChip_->setLabel(
        imageCount == 0 ? s.image() : withParentheses(s.image(), QString::number(imageCount)));
    imageChip_->setToolTip(s.bill_image_add());
    imageChip_->setSemanticLabel(imageOpen ? s.bill_image_panel_close() : s.bill_image_add());
    imageChip_->setActive(imageOpen ? colors.secondary : QColor(), s.common_save());
    if (!imageOpen)
        imageChip_->setToolTip(s.bill_image_add());

    feeChip_->setVisible(model_->feeChipVisible());
    feeChip_->setLabel(model_->feeChipLabel());
    // An invalid QColor marks the chip as closed. The plain tooltip further down is set only in
    // that case, so that it does not replace the closing tip of an open chip.
    feeChip_->setActive(model_->feeCheck.get() ? getBillColor(Bill::kTypeSpend, dark) : QColor(),
        s.transfee_panel_close_tips());
    if (!model_->feeCheck.get())
        feeChip_->setToolTip(s.fee());
    feeChip_->setSemanticLabel(s.fee());

    couponChip_->setVisible(model_->couponChipVisible());
    couponChip_->setLabel(model_->couponChipLabel());
    couponChip_->setActive(
        model_->couponCheck.get() ? getBillColor(Bill::kTypeIncome, dark) : QColor(),
        s.coupon_panel_close_tips());
    if (!model_->couponCheck.get())
        couponChip_->setToolTip(s.coupon());
    couponChip_->setSemanticLabel(s.coupon());

    flagChip_->setVisible(billFlagOn_);
    flagChip_->setGlyph(QStringLiteral("flag"),
        model_->billFlag.value() != 0 ? colors.secondary : AppTheme::current().hintColor);
    flagChip_->setToolTip(s.bill_flag_title());
    flagChip_->setSemanticLabel(s.bill_flag_title());

    // The save key carries the colour of the bill type, and the refresh lets the keypad show what
    // changed in the model.
    keypad_->setSaveColor(getBillColor(type, dark));
    keypad_->refresh();
}

// Like refreshChips, works from the current state alone and can be repeated freely; the slide it
// may start is guarded by slideFeePanel itself.
void SubmitBillPage::refreshMoneyRow()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const int type = model_->billType.value();
    const bool feeOn = model_->feeCheck.get();
    const bool couponOn = model_->couponCheck.get();
    // An income never shows the panel, even while one of the two checks is on, so switching the
    // type to income slides it out.
    const bool panel = (feeOn || couponOn) && type != Bill::kTypeIncome;
    slideFeePanel(panel);

    const int tagCount = int(model_->billTags.get().size());
    tagsChip_->setVisible(model_->env().tagOn);
    // No tags give " # ", three give " #(3) ".
    tagsChip_->setLabel(
        tagCount == 0 ? QStringLiteral(" # ") : QStringLiteral(" #(%1) ").arg(tagCount));
    tagsChip_->setToolTip(s.tag());
    tagsChip_->setSemanticLabel(s.tag());
    remark_->setPlaceholderText(s.input_bill_remark_hint());

    TextStyle money = theme.bodyLarge;
    money.pixelSize = 24;
    money.color = getBillColor(type, theme.isDark());
    styleText(amount_, money);
    amount_->setText(model_->money.get());
    currencyChip_->setVisible(multiCurrency_);
    currencyChip_->setCode(model_->currencySymbol());

    // The panel serves both inputs. The fee comes first: title, colour and value are the coupon's
    // only while the fee is off.
    feeTitle_->setText(feeOn ? s.fee() : s.coupon());
    TextStyle title = theme.bodyLarge;
    title.weight = QFont::Bold;
    styleText(feeTitle_, title);
    styleText(feeHint_, theme.bodySmall);
    feeHint_->setText(model_->feeOrCouponHint());
    TextStyle value = theme.bodyLarge;
    value.pixelSize = 24;
    value.color = getBillColor(feeOn ? Bill::kTypeSpend : Bill::kTypeIncome, theme.isDark());
    styleText(feeText_, value);
    feeText_->setText(feeOn ? model_->feeValue.get() : model_->couponValue.get());
}

// The panel slides in from two row heights below to its place and back out; a slide under
// way turns from where the panel is.
void SubmitBillPage::slideFeePanel(bool show)
{
    // refreshMoneyRow calls this on every change, each typed digit included. Without the early
    // return the slide would start over each time.
    if (show == feePanelShown_)
        return;
    feePanelShown_ = show;
    remarkRow_->setVisible(!show);
    // For a row 56 high this is 112 down, measured within the row, which clips its children, so
    // the panel is out of sight there.
    const QPoint below(0, 2 * moneyRow_->height());
    // Stopping does not emit finished, so a slide cut short does not hide the panel halfway.
    feeSlide_->stop();
    // Only a hidden panel starts from below; one that is visible goes on from where it is, in
    // either direction.
    feeSlide_->setStartValue(show && feePanel_->isHidden() ? below : feePanel_->pos());
    feeSlide_->setEndValue(show ? QPoint(0, 0) : below);
    // Placed and sized before it is shown, so that it does not flash up at its last position or in
    // an old size.
    feePanel_->setGeometry(QRect(feeSlide_->startValue().toPoint(), moneyRow_->size()));
    feePanel_->show();
    feePanel_->raise();
    feeSlide_->start();
}

void SubmitBillPage::refreshTabColor()
{
    if (!tabs_)
        return;
    const ThemeData &theme = AppTheme::current();
    tabs_->setColors(getBillColor(model_->billType.value(), theme.isDark()), theme.disabledColor);
}

void SubmitBillPage::retranslate()
{
    const S &s = S::current();
    // Only an existing bill has a title text; a new one shows the tabs there.
    if (!newMode_)
        bar_->setTitle(model_->isCopy() ? s.copy_bill_title() : s.title_edit_bill());
    addCate_->setToolTip(s.category_manage());
    keypad_->retranslate();
    refreshChips();
    refreshMoneyRow();
}

// The colours are read from the theme within the refresh methods, so running them again is what
// applies a new theme.
void SubmitBillPage::applyTheme()
{
    refreshTabColor();
    refreshChips();
    refreshMoneyRow();
}
