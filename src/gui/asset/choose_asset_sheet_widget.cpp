/*
 * Lets the user pick one account, or tick several, from a sheet whose body is made of plain
 * widgets instead of the base class's list model. Accounts come in through the load hooks of
 * `AbsListSheet`; its `itemsChanged` signal leads to `rebuildBody`, which fills the scroll page of
 * a two-page stack, or keeps the display-mode question in front while no mode is known. Rows and
 * cells hand the index of their entry to `chooseItem`, which answers the caller or changes the
 * selection. Mode and selection live in the sheet, not in the widgets, so a body can be thrown
 * away and rebuilt.
 */
#include "gui/asset/choose_asset_sheet_widget.h"

#include "base/currency/currency_helper.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/utils/money/money_text.h"
#include "base/utils/responsive.h"
#include "gui/asset/asset_icon_widget.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A card-coloured block that runs `onTap` on a click, lighter under the pointer.
class PickerTapBox : public LeftClickTappable<QWidget>
{
public:
    explicit PickerTapBox(std::function<void()> onTap, bool divider = false)
        : LeftClickTappable(std::move(onTap))
        , divider_(divider)
    {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter painter(this);
        // `darker` divides the brightness by factor / 100, so a factor under 100 lightens: 80
        // turns a value of 100 into 125 on the dark theme, 103 turns it into about 97 on the
        // other. A box without a tap keeps the plain card colour.
        painter.fillRect(rect(),
            underMouse() && hasTap() ? theme.cardColor.darker(isDarkTheme() ? 80 : 103)
                                     : theme.cardColor);
        if (divider_)
            painter.fillRect(QRectF(16, 0, width() - 16, 0.5), theme.dividerColor);
    }

private:
    bool divider_;
};

// Account names are free text. Without the plain format QLabel would guess, and could render a
// name that contains tags as markup.
QLabel *pickerLabel(const QString &text, TextStyleFn style)
{
    auto *label = new ThemedLabel(text, std::move(style));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *glyph(const QString &name, int size, const QColor &color)
{
    auto *label = new QLabel;
    label->setPixmap(Icons::icon(name, color).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Compares ids alone, so an account loaded again with a new name or balance still counts as the
// one ticked before.
bool sameAccount(const Asset &a, const Asset &b)
{
    return a.assetId == b.assetId;
}

} // namespace

// The base class is initialised before the members, so it can still read `args` ahead of the move
// into `args_`. The loader reads `args_` after that move, which needs `args_` to stay declared
// before `loader_` in the class.
ChooseAssetSheetWidget::ChooseAssetSheetWidget(OnChosen chosen, UserSession &session,
    ChooseAssetArgs args, Database *db, std::optional<QString> userId, QWidget *parent)
    : AbsListSheet<ChooseAssetItem>(
        { .emptyHint = args.emptyHint,
            .title = args.title.isNull() ? S::current().choose_asset_for_outcome() : args.title },
        std::nullopt, parent)
    , chosen_(std::move(chosen))
    , args_(std::move(args))
    , session_(session)
    , loader_(db, userId.value_or(session.userId()), session,
          { .canChooseNull = args_.canChooseNull,
              .assetType = args_.assetType,
              .assetStatus = args_.assetStatus,
              .excludeIds = args_.excludeIds })
{
    selection_ = args_.multipleSelects;
    // With no mode stored, `mode_` stays empty and `showsModeQuestion` is true. A multiple choice
    // takes the list without reading the stored mode.
    if (!isMultiple())
        mode_ = AssetPickerMode::stored();
    else
        mode_ = AssetPickerMode::kList;
    connect(this, &AbsListSheetBase::itemsChanged, this, [this] { rebuildBody(); });
    connect(
        this, &AbsListSheetBase::loadingChanged, this, [this] { hideOverlaysDuringQuestion(); });
}

ChooseAssetSheetWidget *ChooseAssetSheetWidget::show(
    QWidget *context, OnChosen chosen, UserSession &session, ChooseAssetArgs args)
{
    auto *sheet = new ChooseAssetSheetWidget(
        std::move(chosen), session, std::move(args), nullptr, std::nullopt, nullptr);
    showSheet(context, sheet);
    return sheet;
}

BaseState::EventMap ChooseAssetSheetWidget::initEventBus()
{
    return { AssetEvents::onSubmitted([this] { loadData(); }) };
}

void ChooseAssetSheetWidget::onStart()
{
    // The base class starts first. `rebuildBody` does nothing until `isStarted()`, so items that
    // came in earlier get their widgets from the call below.
    AbsListSheet<ChooseAssetItem>::onStart();
    rebuildBody();
}

void ChooseAssetSheetWidget::applyTheme()
{
    if (body_)
        rebuildBody();
}

// Both texts are ignored because `rebuildTitle` takes them from `options()`. The box and its
// layout are kept so that the row inside can be exchanged later.
QWidget *ChooseAssetSheetWidget::buildTitle(const QString &, const QString &)
{
    titleBox_ = new QWidget;
    titleLayout_ = new QVBoxLayout(titleBox_);
    titleLayout_->setContentsMargins(0, 0, 0, 0);
    rebuildTitle();
    return titleBox_;
}

void ChooseAssetSheetWidget::rebuildTitle()
{
    if (!titleLayout_)
        return;
    // `takeAt` hands over the layout item but not its widget, so the two are freed apart. The
    // widget goes by `deleteLater` because its own mode button can be what led here, through
    // `switchMode` and `setMode`: deleting it at once would destroy the button inside its click
    // handler.
    while (QLayoutItem *item = titleLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    titleLayout_->addWidget(
        new SheetTitleWidget(options().title, options().subTitle, buildActions()));
}

// The order decides: while the question shows there are no actions, not even the caller's; after
// that the caller's list, if given, replaces the sheet's own. An empty list from the caller
// therefore gives a title row without actions.
QList<ActionItem> ChooseAssetSheetWidget::buildActions()
{
    if (showsModeQuestion())
        return {};
    if (args_.actions)
        return *args_.actions;
    QList<ActionItem> actions;
    if (!isMultiple()) {
        actions.append({ .borderless = true,
            .icon = mode_ == AssetPickerMode::kGrid ? Icons::kGridView : Icons::kListView,
            .onPressed = [this] { switchMode(); },
            .semanticLabel = S::current().choose_asset_mode_title() });
    }
    actions.append({ .onPressed = [this] { startAddFlow(); }, .text = S::current().common_add() });
    return actions;
}

// `buildActions` is not const but changes no member, hence the cast. The mode switch has no text,
// so it is reported by its icon.
QStringList ChooseAssetSheetWidget::actionTexts() const
{
    QStringList texts;
    for (const ActionItem &item : const_cast<ChooseAssetSheetWidget *>(this)->buildActions())
        texts << (item.text.isEmpty() ? item.icon : item.text);
    return texts;
}

QWidget *ChooseAssetSheetWidget::buildListWidget()
{
    stack_ = new QStackedWidget;
    // The page order is a rule: 0 is the question, 1 the scroll area. `setMode` and `rebuildBody`
    // address the pages by number.
    stack_->addWidget(buildQuestion());
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    stack_->addWidget(scroll_);
    return stack_;
}

QWidget *ChooseAssetSheetWidget::buildQuestion()
{
    const S &s = S::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 8);
    column->setSpacing(0);
    QLabel *title = pickerLabel(s.choose_asset_mode_title(), [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.pixelSize = 18;
        style.weight = QFont::DemiBold;
        return style;
    });
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(8);
    auto *grid = new SheetOptionColoredItemWidget({ .color = QColor(0x37, 0x92, 0xFA),
        .icon = Icons::kGridView,
        .onTap = [this] { setMode(AssetPickerMode::kGrid); },
        .title = s.choose_asset_mode_grid() });
    grid->setObjectName(QStringLiteral("modeGrid"));
    auto *list = new SheetOptionColoredItemWidget({ .color = QColor(0x25, 0xB8, 0x7A),
        .icon = Icons::kListView,
        .isLast = true,
        .onTap = [this] { setMode(AssetPickerMode::kList); },
        .title = s.choose_asset_mode_list() });
    list->setObjectName(QStringLiteral("modeList"));
    column->addWidget(grid);
    column->addWidget(list);
    column->addStretch(1);
    return box;
}

void ChooseAssetSheetWidget::setMode(int mode)
{
    // Hidden with the keys, the question would pass them to the first row of the list as if by
    // Tab, outlined even after a click: the sheet holds them until Tab moves them on.
    if (stack_ && holdsKeys(stack_->widget(0)))
        parkKeys(this);
    // Set ahead of the two rebuilds because both read it: the title chooses its icon and actions
    // by it, the body its layout.
    mode_ = mode;
    AssetPickerMode::store(mode);
    rebuildTitle();
    rebuildBody();
}

void ChooseAssetSheetWidget::switchMode()
{
    setMode(mode_ == AssetPickerMode::kGrid ? AssetPickerMode::kList : AssetPickerMode::kGrid);
}

void ChooseAssetSheetWidget::hideOverlaysDuringQuestion()
{
    if (!showsModeQuestion())
        return;
    if (loadingView())
        loadingView()->hide();
    if (emptyPlaceHolder())
        emptyPlaceHolder()->hide();
}

void ChooseAssetSheetWidget::rebuildBody()
{
    if (!stack_ || !isStarted())
        return;
    if (showsModeQuestion()) {
        stack_->setCurrentIndex(0);
        hideOverlaysDuringQuestion();
        return;
    }
    // The question hides both overlays, so their visibility is set from the present state here
    // instead of being left as it was.
    if (emptyPlaceHolder())
        emptyPlaceHolder()->setVisible(items().isEmpty());
    if (loadingView())
        loadingView()->setVisible(isLoading());
    // Read before the old body is taken out; with no body yet the position is 0.
    const int scrollY = scroll_->widget() ? scroll_->verticalScrollBar()->value() : 0;
    // The row or cell that held the keys (an account ticked by Space, the accounts loaded again,
    // the other display mode) gives them to the one of the same account, or to the nearest one
    // when its account went.
    const KeysOnRebuiltRow<qint64> keys(this, keyedRows_);
    // Emptied only after `keys` has seen the old rows; the build functions fill it again.
    // `gridColumns_` is set anew by `buildGrid` alone, so in list mode `resizeEvent` has nothing
    // to compare.
    keyedRows_.clear();
    gridColumns_ = 0;
    body_ = showsGrid() ? buildGrid() : buildList();
    body_->setAutoFillBackground(false);
    // The old body is taken out first because `setWidget` deletes a widget still in place at once,
    // and the click being handled may belong to one of its rows. `deleteLater` waits until that
    // click is over.
    if (QWidget *old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll_->setWidget(body_);
    scroll_->verticalScrollBar()->setValue(scrollY);
    stack_->setCurrentIndex(1);
    // Comes last: the new rows must be in `keyedRows_`, and their page in front, before one of
    // them can take the keys.
    keys.restore(keyedRows_);
}

QWidget *ChooseAssetSheetWidget::buildAddBlock()
{
    const S &s = S::current();
    auto *block = new PickerTapBox([this] { startAddFlow(); });
    block->setObjectName(QStringLiteral("addBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(8);
    column->addWidget(glyph(Icons::kInbox, 64, AppTheme::current().hintColor), 0, Qt::AlignHCenter);
    QLabel *tips
        = pickerLabel(s.choose_asset_empty_tips(), [] { return AppTheme::current().bodySmall; });
    tips->setAlignment(Qt::AlignCenter);
    column->addWidget(tips);
    QLabel *add = pickerLabel(s.choose_asset_add_new(), [] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.color = AppTheme::current().colorScheme.secondary;
        return style;
    });
    add->setAlignment(Qt::AlignCenter);
    column->addWidget(add);
    return block;
}

// Handlers keep the entry's index in `items()`, not the entry. That holds because `itemsChanged`
// builds the body again. An entry that is neither special nor has an account gets no row but still
// counts in the index.
QWidget *ChooseAssetSheetWidget::buildList()
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    const QList<ChooseAssetItem> &entries = items();
    for (int i = 0; i < entries.size(); ++i) {
        const ChooseAssetItem &item = entries[i];
        if (item.isAdd) {
            QWidget *block = buildAddBlock();
            column->addWidget(block);
            keyedRows_.insert(kAddRowKey, block);
        } else if (item.isNone) {
            auto *row = new PickerTapBox([this, i] { chooseItem(i); }, i > 0);
            row->setObjectName(QStringLiteral("noneRow"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(16, 14, 16, 14);
            line->setSpacing(12);
            line->addWidget(glyph(Icons::kBlock, 28, AppTheme::current().hintColor));
            line->addWidget(pickerLabel(S::current().choose_asset_none(),
                                [] { return AppTheme::current().bodyMedium; }),
                1);
            column->addWidget(row);
            keyedRows_.insert(kNoneRowKey, row);
        } else if (item.asset) {
            AssetRowActions actions;
            actions.onTap = [this, i](const Asset &) { chooseItem(i); };
            if (isMultiple())
                actions.selected = isSelected(*item.asset);
            // A copy, as the flag is cleared for display only: the tap answers with the entry in
            // `items()`, which stays as loaded.
            Asset shown = *item.asset;
            shown.isLastInGroup = false;
            auto *row = new AssetItemWidget(shown, actions);
            row->setObjectName(QStringLiteral("asset_%1").arg(item.asset->assetId));
            column->addWidget(row);
            keyedRows_.insert(item.asset->assetId, row);
        }
    }
    column->addStretch(1);
    return list;
}

int ChooseAssetSheetWidget::gridColumns(QSizeF window)
{
    if (Responsive::isSmallPhone(window))
        return 4;
    if (Responsive::isTablet(window))
        return 8;
    return 5;
}

// Going from a tablet width to an ordinary phone width takes the count from 8 to 5 and rebuilds; a
// resize that keeps the count leaves the body alone.
void ChooseAssetSheetWidget::resizeEvent(QResizeEvent *event)
{
    AbsListSheet<ChooseAssetItem>::resizeEvent(event);
    // A window that crosses a breakpoint gets the grid of its own width.
    if (gridColumns_ != 0 && showsGrid() && gridColumns(windowSizeOf(this)) != gridColumns_)
        rebuildBody();
}

// Walks the entries once, with `i` shared by both loops: the outer one opens a group, the inner
// one uses up the entries that belong to it. A no-account entry followed by accounts of types 1, 1
// and 2 gives three groups of 1, 2 and 1 cells. Accounts of one type that are not adjacent land in
// separate groups, so the result depends on the order of the entries.
QWidget *ChooseAssetSheetWidget::buildGrid()
{
    const int kColumns = gridColumns(windowSizeOf(this));
    gridColumns_ = kColumns;
    auto *grid = new QWidget;
    auto *column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    const QList<ChooseAssetItem> &entries = items();
    int i = 0;
    while (i < entries.size()) {
        const ChooseAssetItem &item = entries[i];
        if (item.isAdd) {
            QWidget *block = buildAddBlock();
            column->addWidget(block);
            keyedRows_.insert(kAddRowKey, block);
            ++i;
            continue;
        }
        // A group: the no-account cell alone, or the consecutive accounts of one kind.
        auto *group = new QWidget;
        group->setAutoFillBackground(true);
        QPalette palette = group->palette();
        palette.setColor(QPalette::Window, AppTheme::current().cardColor);
        group->setPalette(palette);
        auto *cells = new QGridLayout(group);
        cells->setContentsMargins(4, 8, 4, 8);
        cells->setSpacing(2);
        int n = 0;
        const int type = item.asset ? item.asset->type : -1;
        do {
            const ChooseAssetItem &cellItem = entries[i];
            const int index = i;
            auto *cell = new PickerTapBox([this, index] { chooseItem(index); });
            cell->setObjectName(cellItem.asset
                    ? QStringLiteral("cell_%1").arg(cellItem.asset->assetId)
                    : QStringLiteral("cell_none"));
            auto *stackLayout = new QVBoxLayout(cell);
            stackLayout->setContentsMargins(4, 8, 4, 8);
            stackLayout->setSpacing(4);
            if (cellItem.asset) {
                stackLayout->addWidget(
                    AssetIconWidget::of(*cellItem.asset, 32), 0, Qt::AlignHCenter);
            } else {
                stackLayout->addWidget(
                    glyph(Icons::kBlock, 32, AppTheme::current().hintColor), 0, Qt::AlignHCenter);
            }
            const QString name
                = cellItem.asset ? cellItem.asset->name : S::current().choose_asset_none();
            QLabel *nameLabel = pickerLabel(name, [] {
                TextStyle style = AppTheme::current().bodyMedium;
                style.pixelSize = 12;
                return style;
            });
            nameLabel->setAlignment(Qt::AlignCenter);
            // An explicit minimum overrides the width the text asks for, so a long name cannot
            // widen its column.
            nameLabel->setMinimumWidth(1);
            stackLayout->addWidget(nameLabel);
            if (cellItem.asset) {
                QLabel *money = pickerLabel(formatMoney(cellItem.asset->money, -1,
                                                CurrencyHelper::getAssetSign(&*cellItem.asset)),
                    [] {
                        TextStyle style = AppTheme::current().bodySmall;
                        style.pixelSize = 11;
                        return style;
                    });
                money->setAlignment(Qt::AlignCenter);
                money->setMinimumWidth(1);
                stackLayout->addWidget(money);
            }
            // `n` counts within the group, so a new group starts at its own top left. With 5
            // columns, n = 7 goes to row 1, column 2.
            cells->addWidget(cell, n / kColumns, n % kColumns);
            keyedRows_.insert(cellItem.asset ? cellItem.asset->assetId : kNoneRowKey, cell);
            ++n;
            ++i;
            if (!cellItem.asset)
                break;
        } while (i < entries.size() && entries[i].asset && entries[i].asset->type == type);
        // Empty columns get a share too: two accounts in a 5-column grid take a fifth of the width
        // each, not half.
        for (int c = 0; c < kColumns; ++c)
            cells->setColumnStretch(c, 1);
        column->addWidget(group);
    }
    column->addStretch(1);
    return grid;
}

bool ChooseAssetSheetWidget::isSelected(const Asset &asset) const
{
    return std::any_of(selection_.cbegin(), selection_.cend(),
        [&asset](const Asset &other) { return sameAccount(asset, other); });
}

void ChooseAssetSheetWidget::chooseItem(int index)
{
    if (index < 0 || index >= items().size())
        return;
    const ChooseAssetItem &item = items().at(index);
    if (item.isAdd) {
        startAddFlow();
        return;
    }
    if (isMultiple()) {
        if (!item.asset)
            return;
        const Asset asset = *item.asset;
        // A toggle: with accounts 1 and 2 ticked, a tap on 2 leaves 1, and another tap gives 1, 2
        // again. A newly ticked account goes to the end, so the caller gets the accounts in the
        // order of ticking.
        if (isSelected(asset)) {
            selection_.removeIf([&asset](const Asset &other) { return sameAccount(asset, other); });
        } else {
            selection_.append(asset);
        }
        // The ticks are redrawn before the caller hears of the change; the callback comes last, as
        // it may close the sheet.
        rebuildBody();
        args_.onMultipleSelected(selection_);
        return;
    }
    if (chosen_)
        chosen_(item.asset);
}

void ChooseAssetSheetWidget::startAddFlow()
{
    if (!session_.checkLogin())
        return;
    // `false` leaves the installment row out of the type sheet. This sheet stays open and loads
    // again on the submit event.
    ChooseAssetTypeSheetWidget::startAddAccount(this, session_, false);
}

ChooseAssetSheetWidget::List ChooseAssetSheetWidget::loadFromDB()
{
    return loader_.loadLocal();
}

bool ChooseAssetSheetWidget::needRefresh(const List &local)
{
    return AssetPickerLoader::needRefresh(local ? local->size() : 0);
}

QCoro::Task<ChooseAssetSheetWidget::List> ChooseAssetSheetWidget::loadFromAPI()
{
    return loader_.loadRemote();
}

ListSheetRow ChooseAssetSheetWidget::buildItem(const ChooseAssetItem &, int) const
{
    // The rows are widgets of the body; the list model is not shown.
    return {};
}

void ChooseAssetSheetWidget::onItemTapped(const ChooseAssetItem &, int index)
{
    // The index is enough: `chooseItem` looks the entry up itself, so this path follows the same
    // rules as the widgets.
    chooseItem(index);
}
