/*
 * Shows one month's balance sheet as a scrolling list: the debt ratio card, then for each group a
 * header, sub-group strips and asset rows. The page's presenter holds the sheet and the id of an
 * asset being loaded, and a change of either runs `rebuild`, which replaces the whole scroll
 * content. The row widgets read their values once, in their constructors, and are never updated in
 * place. An asset change arrives on the event bus and goes to the presenter's `reload`, whose
 * results come back through the same two holders.
 */
#include "gui/asset_record/balance_sheet_detail_page.h"

#include "base/asset/asset_page_args.h"
#include "base/asset_record/balance_sheet_detail_presenter.h"
#include "base/asset_record/debt_ratio.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/currency/currency_helper.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/asset/asset_labels.h"
#include "gui/asset_record/debt_ratio_label.h"
#include "gui/asset_record/debt_ratio_sheet.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// `style` is taken by value, so making it bold or resizing it leaves the theme's own style alone.
// A `size` of 0 keeps the style's pixel size.
QLabel *sheetDetailLabel(const QString &text, TextStyle style, bool bold = false, int size = 0)
{
    auto *label = new QLabel(text);
    if (bold)
        style.weight = QFont::Bold;
    if (size > 0)
        style.pixelSize = size;
    styleText(label, style);
    return label;
}

// For the group totals, which carry the common currency sign; an asset row takes the sign from its
// asset instead.
QString sheetDetailMoney(double value)
{
    return formatMoney(value, -1, CurrencySigns::getCommonCurrencySign(), 2, false, true);
}

} // namespace

// `sheet` is read here only and no reference to it is kept, so the widget does not depend on its
// lifetime.
BalanceSheetHeaderWidget::BalanceSheetHeaderWidget(const BalanceSheet &sheet, QWidget *parent)
    : QWidget(parent)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("balanceSheetHeader"));
    setCursor(Qt::PointingHandCursor);
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const double ratio = sheet.getDebtRatio();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(sheetDetailLabel(s.debt_ratio(), theme.titleLarge, true));
    left->addWidget(sheetDetailLabel(s.debt_ratio_formula(), theme.bodySmall));
    row->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    // The ratio is a fraction and is scaled for display only: 0.5 is formatted as 50 and followed
    // by "%".
    ratio_ = sheetDetailLabel(
        formatMoney(ratio * 100, -1, QString(), 2, false, false) + QStringLiteral("%"),
        theme.titleLarge, true, 20);
    right->addWidget(ratio_, 0, Qt::AlignRight);
    // The level is found from the unscaled fraction, 0.5 in the example above, not from the
    // percentage.
    const DebtRatio level = DebtRatio::getLevel(ratio);
    auto *tag = new DebtRatioLabel(level);
    level_ = tag;
    right->addWidget(tag, 0, Qt::AlignRight);
    row->addLayout(right);
}

QString BalanceSheetHeaderWidget::ratioText() const
{
    return ratio_->text();
}

QString BalanceSheetHeaderWidget::levelName() const
{
    return level_->text();
}

void BalanceSheetHeaderWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 8 }).paint(&painter, rect());
}

// A press that is dragged off the card and released outside opens nothing.
void BalanceSheetHeaderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        DebtRatioSheet::show(this);
}

BalanceSheetGroupWidget::BalanceSheetGroupWidget(
    int groupType, const BalanceSheet &sheet, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("balanceSheetGroup"));
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    // Every type other than `kGroupAsset` is shown as liabilities, with the liability title and
    // total.
    const bool assets = groupType == BalanceSheet::kGroupAsset;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 14, 16, 14);
    row->addWidget(sheetDetailLabel(
        assets ? s.balance_sheet_asset() : s.balance_sheet_liability(), theme.titleLarge, true));
    row->addStretch(1);
    amount_ = sheetDetailLabel(
        sheetDetailMoney(assets ? sheet.totalAsset : sheet.totalLiability), theme.bodyLarge, true);
    row->addWidget(amount_);
    column->addLayout(row);
    column->addWidget(new DividerLine);
}

QString BalanceSheetGroupWidget::amountText() const
{
    return amount_->text();
}

void BalanceSheetGroupWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the top corners take the option radii: the rows below continue the same card, and the
    // last of them closes it with `buildOptionBgBottom`.
    CardBackground bg = buildCardBg();
    bg.radii = buildOptionBgTop();
    bg.paint(&painter, rect());
}

BalanceSheetSubGroupWidget::BalanceSheetSubGroupWidget(int subType, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("balanceSheetSubGroup"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->addWidget(sheetDetailLabel(
        BalanceSheetItemWrapper::getSubTypeName(subType), AppTheme::current().bodyMedium, true));
}

// A flat strip in the divider colour, without card corners, since it lies between the group header
// and the rows.
void BalanceSheetSubGroupWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::current().dividerColor);
}

BalanceSheetAssetWidget::BalanceSheetAssetWidget(SnapPtr snap,
    std::function<void(const SnapPtr &)> onTap, bool isLast, bool loading, QWidget *parent)
    : QWidget(parent)
    , snap_(std::move(snap))
    , onTap_(std::move(onTap))
    , isLast_(isLast)
    , loading_(loading)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("balanceSheetAssetRow"));
    setCursor(Qt::PointingHandCursor);
    const ThemeData &theme = AppTheme::current();
    // Points into `snap_`, which the widget holds; the parameter `snap` has been moved from and
    // must not be used here. Null when the snapshot carries no asset, in which case the name stays
    // empty and no tags appear.
    const Asset *asset = snap_->asset ? &*snap_->asset : nullptr;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 8, 12);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *name = sheetDetailLabel(asset ? asset->name : QString(), theme.bodyLarge);
    name->setObjectName(QStringLiteral("assetName"));
    name->setMinimumWidth(40);
    // With the Ignored policy the text's width does not count as a wish, so a long name cannot
    // widen the row or push the values out; the minimum of 40 keeps some of it visible.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(name);
    // The two tags are independent: an asset that is both hidden and finished gets both, hidden
    // first. The tag line is left out altogether when neither applies, so it takes no height.
    if (asset && (asset->status == Asset::kStatusHidden || asset->isFinished())) {
        auto *tags = new QHBoxLayout;
        tags->setSpacing(4);
        if (asset->status == Asset::kStatusHidden)
            tags->addWidget(new AssetHiddenLabel);
        if (asset->isFinished())
            tags->addWidget(new AssetFinishedLabel);
        tags->addStretch(1);
        left->addLayout(tags);
    }
    row->addLayout(left, 1);
    // While this asset loads, the indicator stands in place of the values and `values_` stays
    // empty. The row is not switched over later; the page rebuilds with a new row once the loading
    // id changes.
    if (loading_) {
        row->addWidget(new ActivityIndicator(8));
    } else {
        auto *right = new QVBoxLayout;
        right->setSpacing(2);
        values_ << sheetDetailLabel(formatMoney(snap_->getDisplayValue(), -1,
                                        CurrencyHelper::getAssetSign(asset), 2, false, true),
            theme.bodyLarge);
        right->addWidget(values_.last(), 0, Qt::AlignRight);
        // The second line, the amount in the base currency, exists only when the snapshot holds
        // one.
        if (snap_->valueInBase) {
            values_ << sheetDetailLabel(QStringLiteral("≈") + CurrencySigns::getBaseCurrencySign()
                    + formatMoney(*snap_->valueInBase, -1, QString(), 2, false, true),
                theme.bodySmall);
            right->addWidget(values_.last(), 0, Qt::AlignRight);
        }
        row->addLayout(right);
    }
    row->addWidget(buildArrowIndicator());
    column->addLayout(row);
    if (!isLast_)
        column->addWidget(new DividerLine);
}

// Gives the texts top down: the asset's own value, then the base currency value if there is one.
// The list is empty while the row is loading.
QStringList BalanceSheetAssetWidget::valueTexts() const
{
    QStringList out;
    for (const QLabel *label : values_)
        out << label->text();
    return out;
}

void BalanceSheetAssetWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CardBackground bg = buildCardBg();
    // Only the last row of a group rounds its bottom corners, so that header, strips and rows read
    // as one card.
    bg.radii = isLast_ ? buildOptionBgBottom() : CornerRadii {};
    bg.paint(&painter, rect());
}

void BalanceSheetAssetWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The callback is optional; without one a tap on the row does nothing.
    if (rect().contains(event->position().toPoint()) && onTap_)
        onTap_(snap_);
}

BalanceSheetDetailPage::BalanceSheetDetailPage(
    BalanceSheetPtr sheet, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new BalanceSheetDetailPresenter(
          std::move(sheet), session.userId(), UserApiConfigs::getBaseCurrency(), db, this))
    , title_(new QLabel)
    , month_(new QLabel)
    , scroll_(new QScrollArea(this))
{
    auto *titleBox = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    // The two labels have no text yet: `rebuild` sets texts and styles, so a later rebuild also
    // picks up a changed language or theme.
    titleColumn->addWidget(title_);
    titleColumn->addWidget(month_);
    bar_ = NXAppBar::build(QString(),
        { .scrollTarget = scroll_,
            .tapScrollToTop = true,
            .titleWidget = titleBox,
            .withDivider = true });
    layOutScrollPage(this, bar_, scroll_);
}

void BalanceSheetDetailPage::start(QWidget *context, BalanceSheetPtr sheet, UserSession &session)
{
    gotoPage(context, new BalanceSheetDetailPage(std::move(sheet), session));
}

BaseState::EventMap BalanceSheetDetailPage::initEventBus()
{
    // The changed asset's id is passed on, so the presenter can reload for that asset.
    return { AssetEvents::onTrendRefreshed(
        [this](qint64 assetId) { presenter_->reload(assetId); }) };
}

// The watchers ignore the value they are given because `rebuild` reads both holders itself, so
// either change draws the full current state.
void BalanceSheetDetailPage::onStart()
{
    presenter_->sheet.watch(this, [this](const BalanceSheetPtr &) { rebuild(); });
    presenter_->loadingAssetId.watch(this, [this](const std::optional<qint64> &) { rebuild(); });
}

// Uses nothing of the page, so it can be handed to the rows as a plain function pointer.
void BalanceSheetDetailPage::onClickAsset(const SnapPtr &snap)
{
    openPage(AssetLinePageArgs { .id = snap->assetId });
}

void BalanceSheetDetailPage::rebuild()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    TextStyle titleStyle = theme.appBarTitle;
    styleText(title_, titleStyle);
    title_->setText(s.balance_sheet());
    styleText(month_, theme.bodySmall);
    const DateFilter &month = presenter_->month();
    // The month is padded with a zero to two digits: year 2024 and month 3 give "2024-03", month
    // 11 gives "2024-11".
    month_->setText(
        QStringLiteral("%1-%2").arg(month.year()).arg(month.month(), 2, 10, QLatin1Char('0')));

    // The presenter must hold a sheet whenever this runs, as it is dereferenced below without a
    // test.
    const BalanceSheetPtr sheet = presenter_->sheet.get();
    const std::optional<qint64> loadingId = presenter_->loadingAssetId.get();
    // Taken while the old content is still in place; replacing it changes the scroll range and
    // would lose the position.
    const int scrollY = scroll_->verticalScrollBar()->value();
    content_ = new QWidget;
    auto *list = new QVBoxLayout(content_);
    list->setContentsMargins(Dimens::getContentPaddingH(), 12, Dimens::getContentPaddingH(), 0);
    list->setSpacing(0);
    list->addWidget(new BalanceSheetHeaderWidget(*sheet));
    // The order of `items` is the order on screen, and an item that is neither a header nor has a
    // snapshot is skipped. The layout's spacing is 0 so that the parts of a card touch; the gap of
    // 12 is added by hand above each group header.
    for (const BalanceSheetItemWrapper &item : sheet->items) {
        if (item.isGroupHeader()) {
            list->addSpacing(12);
            list->addWidget(new BalanceSheetGroupWidget(item.type, *sheet));
        } else if (item.isSubGroupHeader()) {
            list->addWidget(new BalanceSheetSubGroupWidget(item.subType));
        } else if (item.snap) {
            // Only rows of the asset being loaded show the indicator: with loading id 7, a
            // snapshot of asset 7 gets it and one of asset 8 keeps its values. Without a loading
            // id the test is false for every row.
            list->addWidget(new BalanceSheetAssetWidget(item.snap, &onClickAsset, item.isLast,
                loadingId && *loadingId == item.snap->assetId));
        }
    }
    list->addSpacing(96); // room below the list
    list->addStretch(1);
    // `takeWidget` hands the old content back to the caller, so it has to be deleted here. On the
    // first run it returns null and the delete does nothing. `setWidget` then gives the new
    // content to the scroll area.
    delete scroll_->takeWidget();
    scroll_->setWidget(content_);
    // The bar clamps the old position to its range, so a list that became shorter does not scroll
    // past its end.
    scroll_->verticalScrollBar()->setValue(scrollY);
}
