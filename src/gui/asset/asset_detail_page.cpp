/*
 * Shows one account as a single list: a header card laid over row 0, the group and bill rows of
 * the presenter, and a blank last row. The presenter holds the data; a new revision of it runs
 * rebuild(), which makes a new header card, resets the model, restores the current row and refills
 * the bottom buttons. The model maps list rows to presenter rows, shifted by one, and keeps the
 * built bill rows; the delegate paints groups itself and leaves bills to the shared bill delegate.
 * Clicks travel from the list view to tapRow(), scrolling to readRowsShown(). The model reads the
 * presenter live, so between a change and the rebuild it can be ahead of the built bill rows.
 */
#include "gui/asset/asset_detail_page.h"

#include "base/asset/asset_detail_group.h"
#include "base/asset/asset_detail_presenter.h"
#include "base/asset/asset_page_args.h"
#include "base/bill/submit_bill_args.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/records/bill_list/bill_group_credit.h"
#include "base/statistics/single_stat_subject.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_delete_flow.h"
#include "gui/asset/asset_info_sheet.h"
#include "gui/asset/shared_limit_asset_list_sheet.h"
#include "gui/bill/list/bill_item_delegate.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/header_item_widget.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/row_list_view.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tappable.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Both group heights include the 8 pixel gap that paint() leaves above the card: a 56 pixel row
// carries a 48 pixel card, and a 64 pixel row a 56 pixel one, with room for the second line of
// dates.
constexpr int kDetailGroupHeight = 56;
constexpr int kDetailCreditGroupHeight = 64;
// Height of the blank last row, and also the fallback in sizeHint() for a bill row that has no
// built data yet.
constexpr int kDetailSpacerHeight = 64;
// The header card, the painted rows, the totals and the bottom buttons share this side margin,
// which keeps their edges in line.
constexpr int kDetailMarginH = 16;

// A label, and a header figure, that run their `onTap` when clicked (none: inert).
using DetailTapLabel = LeftClickTappable<QLabel>;
using DetailTapHeaderItem = LeftClickTappable<HeaderItemWidget>;

// The list view of the page: hands taps on rows to the page with their position in the row.
class DetailListView : public QListView
{
public:
    DetailListView(std::function<void(int, const QPoint &)> onTap, QWidget *parent)
        : QListView(parent)
        , onTap_(std::move(onTap))
    {
        setUpRowList(this);
        // The rows are painted rather than made of widgets, so nothing else would redraw them when
        // an image arrives after its row was painted. The whole viewport is updated because the
        // signal is not matched to a row here.
        connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, viewport(),
            qOverload<>(&QWidget::update));
        setAutoFillBackground(false);
    }

protected:
    // The base class handles the release first, so the view has finished with the event before the
    // tap opens something or changes the rows. The position is passed relative to the row: a click
    // at y 320 on a row that starts at y 300 arrives as y 20. Taps on the blank last row get
    // through as well and end without effect in tapRow().
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QListView::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = indexAt(pos);
        if (index.isValid())
            onTap_(index.row(), pos - visualRect(index).topLeft());
    }

private:
    std::function<void(int, const QPoint &)> onTap_;
};

// The bill rows of an account's list: with the date and the book chip.
BillListViewOptions detailBillOptions()
{
    BillListViewOptions options;
    options.row.showDate = true;
    options.row.showBookName = true;
    return options;
}

// Used for the painted totals as well as for the breakdown pop-up, so that both show a group's
// amounts with the same sign.
QString groupSign(const AbsBillGroup &group)
{
    return CurrencySigns::getCurrencySign(group.currency);
}

} // namespace

// --- model ---------------------------------------------------------------------------------

AssetDetailListModel::AssetDetailListModel(
    const AssetDetailPresenter *presenter, UserSession &session, QObject *parent)
    : QAbstractListModel(parent)
    , presenter_(presenter)
    , rowBuilder_(new BillListModel(session, detailBillOptions(), this))
{ }

AssetDetailListModel::~AssetDetailListModel() = default;

// The list is flat, so a valid parent has no children. Two rows are added for the header and the
// spacer: five presenter rows give seven, with the header at 0, the presenter's rows at 1 to 5 and
// the spacer at 6. An empty account still has two rows.
int AssetDetailListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(presenter_->billList().rowCount()) + 2;
}

// Serves accessibility and the view's keyboard search only; the delegate paints from the group and
// bill row objects and does not ask for these roles. The header and the spacer have no text.
QVariant AssetDetailListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    if (const AbsBillGroup *group = groupAt(index.row()))
        return group->getTitle();
    if (const BillListRowData *row = billRowAt(index.row()))
        return row->content.title;
    return {};
}

// Never fails on a row out of range: a negative row, such as that of an invalid index, counts as
// Header, and a row past the end as Spacer. Callers that need a real row must check the range
// themselves, as rowKey() does. Within the range, the presenter's row is a group if it has a group
// object, otherwise a bill.
AssetDetailListModel::RowKind AssetDetailListModel::kindAt(int row) const
{
    if (row <= 0)
        return RowKind::Header;
    if (row > presenter_->billList().rowCount())
        return RowKind::Spacer;
    return presenter_->billList().groupAt(row - 1) ? RowKind::Group : RowKind::Bill;
}

// Going through kindAt() first means the presenter is only asked for rows it has, here and in
// billAt(). The shift by one skips the header.
const AbsBillGroup *AssetDetailListModel::groupAt(int row) const
{
    return kindAt(row) == RowKind::Group ? presenter_->billList().groupAt(row - 1) : nullptr;
}

const Bill *AssetDetailListModel::billAt(int row) const
{
    return kindAt(row) == RowKind::Bill ? presenter_->billList().billAt(row - 1) : nullptr;
}

// The first letter keeps the kinds of row apart, so a collapse key can never be taken for a bill
// id: bill 42 gives "b42", a group "g" followed by its collapse key.
QString AssetDetailListModel::rowKey(int row) const
{
    // Without this check kindAt() would report a row out of range as the header or the spacer, and
    // it would get their key.
    if (row < 0 || row >= rowCount())
        return QString();
    if (const AbsBillGroup *group = groupAt(row))
        return QStringLiteral("g") + group->getCollapseKey();
    if (const Bill *bill = billAt(row))
        return QStringLiteral("b%1").arg(bill->id);
    return kindAt(row) == RowKind::Header ? QStringLiteral("h") : QStringLiteral("s");
}

// The header and the spacer have fixed places, so their keys are answered without a search. Other
// keys are looked for row by row, building each row's key on the way, and the first match wins;
// the cost grows with the length of the list.
int AssetDetailListModel::rowOfKey(const QString &key) const
{
    const int rows = rowCount();
    if (key.isEmpty())
        return -1;
    if (key == QStringLiteral("h"))
        return 0;
    if (key == QStringLiteral("s"))
        return rows - 1;
    for (int row = 1; row < rows - 1; ++row) {
        if (rowKey(row) == key)
            return row;
    }
    return -1;
}

// The size check matters while the presenter is ahead of reload(): if it grew from 10 rows to 15,
// row 13 asks for entry 12 of 10 and gets null instead of reading past the end. The pointer holds
// only until the next reload(), which refills the vector.
const BillListRowData *AssetDetailListModel::billRowAt(int row) const
{
    if (kindAt(row) != RowKind::Bill || size_t(row - 1) >= billRows_.size())
        return nullptr;
    return &billRows_[size_t(row - 1)];
}

const BillListViewOptions &AssetDetailListModel::billOptions() const
{
    return rowBuilder_->options();
}

// Builds the bill rows once per reset, so that painting and sizing only look them up.
void AssetDetailListModel::reload()
{
    beginResetModel();
    const AssetDetailList &list = presenter_->billList();
    // Group rows get an empty entry too, which keeps the vector's index equal to the presenter's
    // row; billRowAt() never hands such an entry out for a group.
    billRows_.assign(size_t(list.rowCount()), BillListRowData {});
    // Read once before the loop, so that all rows of one reload are built with the same options.
    const BillRowOptions rowOptions = rowBuilder_->currentRowOptions();
    for (qsizetype i = 0; i < list.rowCount(); ++i) {
        if (const Bill *bill = list.billAt(i)) {
            BillListRowData row = rowBuilder_->billRow(*bill, rowOptions);
            // The last bill of a group closes the card that the group header opens, so it alone
            // gets the round lower corners.
            row.roundBottom = list.endsGroup(i);
            billRows_[size_t(i)] = std::move(row);
        }
    }
    endResetModel();
}

// --- delegate ------------------------------------------------------------------------------

AssetDetailDelegate::AssetDetailDelegate(const AssetDetailListModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , bills_(new BillItemDelegate(this))
{ }

// The right half of the row inside the margins, less 28 pixels kept for the arrow. For a row 400
// wide the inner part is 16 to 355, so the totals take x 186 to 355, and the arrow is painted from
// 357. paint() draws by this rectangle and tapGroupRow() tests taps against it, so a change here
// moves both together.
QRect AssetDetailDelegate::totalsRect(const QRect &rect)
{
    const QRect inner = rect.adjusted(kDetailMarginH, 0, -kDetailMarginH - 28, 0);
    return QRect(inner.left() + inner.width() / 2, inner.top(), inner.width() / 2, inner.height());
}

// The width is taken from the option and may be zero, as in tapGroupRow(), which uses only the
// height.
QSize AssetDetailDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    switch (model_->kindAt(index.row())) {
    case AssetDetailListModel::RowKind::Header:
        // The page sets this height from the header card's size hint before it resets the model;
        // until the first rebuild it is zero.
        return { width, headerHeight_ };
    case AssetDetailListModel::RowKind::Group: {
        // Credit groups carry a date range under their title and need the taller row.
        const auto *credit = dynamic_cast<const BillGroupCredit *>(model_->groupAt(index.row()));
        return { width, credit ? kDetailCreditGroupHeight : kDetailGroupHeight };
    }
    case AssetDetailListModel::RowKind::Bill:
        if (const BillListRowData *row = model_->billRowAt(index.row()))
            return { width, bills_->rowHeight(*row) };
        break;
    case AssetDetailListModel::RowKind::Spacer:
        break;
    }
    return { width, kDetailSpacerHeight };
}

// Paints bills and groups only. The header row is covered by its widget, and the spacer stays
// blank: both have neither a bill row nor a group and leave at the checks below.
void AssetDetailDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const QRect rect = option.rect.adjusted(kDetailMarginH, 0, -kDetailMarginH, 0);
    if (const BillListRowData *billRow = model_->billRowAt(row)) {
        const BillListViewOptions &options = model_->billOptions();
        bills_->paintRow(painter, rect, *billRow, options.iconStyle, options.withDivider,
            options.withPrefixDot, bool(option.state & QStyle::State_MouseOver));
        return;
    }
    const AbsBillGroup *group = model_->groupAt(row);
    if (!group)
        return;
    const ThemeData &theme = AppTheme::current();
    // The collapsed state is read from the presenter's list at each paint; it decides the card's
    // shape and the arrow.
    const bool collapsed = model_->presenter()->billList().isGroupCollapsed(*group);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A collapsed group is a card of its own; an open one joins the bill rows below it.
    const QRectF card = QRectF(rect).adjusted(0, 8, 0, 0);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    // An open group squares off its lower corners by adding a plain rectangle over the lower half:
    // on a 48 pixel card the last 24 pixels.
    if (!collapsed)
        path.addRect(card.adjusted(0, card.height() / 2, 0, 0));
    // The two shapes overlap. Under the default odd-even rule the overlap would count as outside
    // and stay unpainted; the winding rule makes them one area, so it has to be set before the
    // path is simplified.
    path.setFillRule(Qt::WindingFill);
    painter->fillPath(path.simplified(), theme.cardColor);

    const QRect inner = card.toRect().adjusted(12, 0, -8, 0);
    QString range;
    if (const auto *credit = dynamic_cast<const BillGroupCredit *>(group)) {
        // The range is worked out at the first paint and kept in the group for later ones. The
        // test is for null, not empty, so an empty but non-null result is kept as well and not
        // worked out again.
        if (credit->dateRange.isNull())
            credit->dateRange = credit->getDateRange();
        range = credit->dateRange;
    }
    TextStyle titleStyle = theme.titleMedium;
    titleStyle.weight = QFont::Bold;
    painter->setFont(titleStyle.font());
    painter->setPen(theme.textMain);
    // The title keeps to the left half, so a long one does not start a new area under the totals
    // on the right.
    const QRect titleRect(inner.left(), inner.top(), inner.width() / 2, inner.height());
    if (range.isEmpty()) {
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, group->getTitle());
    } else {
        // With a range the title sits on the bottom of the upper half and the range hangs from the
        // top of the lower half, two pixels apart: on a 56 pixel card the title ends at 28 and the
        // range begins at 30.
        painter->drawText(titleRect.adjusted(0, 0, 0, -titleRect.height() / 2),
            Qt::AlignLeft | Qt::AlignBottom, group->getTitle());
        painter->setFont(theme.bodySmall.font());
        painter->setPen(theme.textCaption);
        painter->drawText(titleRect.adjusted(0, titleRect.height() / 2 + 2, 0, 0),
            Qt::AlignLeft | Qt::AlignTop, range);
    }

    const QString sign = groupSign(*group);
    // Taken from the full row, since totalsRect() applies the side margin itself; passing the
    // narrowed `rect` would inset it twice. The 8 pixels match the gap above the card.
    const QRect totals = totalsRect(option.rect).adjusted(0, 8, 0, 0);
    painter->setFont(theme.bodySmall.font());
    painter->setPen(theme.textSubtitle);
    painter->drawText(totals.adjusted(0, 0, 0, -totals.height() / 2),
        Qt::AlignRight | Qt::AlignBottom,
        S::current().inflow() + QStringLiteral(": ")
            + formatMoney(asset_detail_group::inflow(group->statSet), -1, sign));
    painter->drawText(totals.adjusted(0, totals.height() / 2 + 2, 0, 0),
        Qt::AlignRight | Qt::AlignTop,
        S::current().outflow() + QStringLiteral(": ")
            + formatMoney(asset_detail_group::outflow(group->statSet), -1, sign));
    Icons::paint(painter, QRectF(inner.right() - 18, inner.center().y() - 9, 18, 18),
        collapsed ? Icons::kChevronRight : Icons::kChevronDown, theme.hintColor);
    painter->restore();
}

// --- page ----------------------------------------------------------------------------------

AssetDetailPage::AssetDetailPage(Asset asset, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , presenter_(new AssetDetailPresenter(db, session.userId(), std::move(asset), this))
    , list_(new DetailListView([this](int row, const QPoint &pos) { tapRow(row, pos); }, this))
    , model_(new AssetDetailListModel(presenter_, session, this))
    , delegate_(new AssetDetailDelegate(model_, this))
    , bottom_(new QWidget(this))
    , bottomLayout_(new QHBoxLayout(bottom_))
{
    // The initialisers run in the order the members are declared in the class, and depend on it:
    // the model needs the presenter, and the delegate needs the model. The tap handler given to
    // the list uses the page only when a row is clicked.
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    settings_ = NXAppBar::buildSimpleBarAction([this] { openSettings(); },
        { .icon = Icons::kMore, .tooltips = S::current().common_setting() });
    // The title stays empty here; rebuild() sets it to the account's name.
    bar_ = NXAppBar::build(
        QString(), { .actions = { settings_ }, .scrollTarget = list_, .tapScrollToTop = true });
    bottomLayout_->setContentsMargins(kDetailMarginH, 8, kDetailMarginH, 12);
    bottomLayout_->setSpacing(12);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    // The list takes all height left over by the app bar and the bottom buttons.
    layout->addWidget(list_, 1);
    layout->addWidget(bottom_);

    QScrollBar *scroll = list_->verticalScrollBar();
    connect(scroll, &QScrollBar::valueChanged, this, &AssetDetailPage::readRowsShown);
    // The range is watched as well as the value, because layout and newly added rows can change
    // what is visible without the list being scrolled.
    connect(scroll, &QScrollBar::rangeChanged, this, &AssetDetailPage::readRowsShown);
    // Read while the page is built, laid out and fades in; shown once it has started.
    presenter_->setAskedBy(session.asker());
    presenter_->doRefresh();
}

AssetDetailPage::~AssetDetailPage() = default;

// An account event carries the account, which is handed to the presenter as it is, including an
// empty one. The bill events bring nothing the page uses, so they only ask for the rows to be read
// again.
BaseState::EventMap AssetDetailPage::initEventBus()
{
    const auto reload = [this] { presenter_->requestRefresh(); };
    return {
        AssetEvents::onSubmitted([this](const Asset &asset) { presenter_->onChangeAsset(asset); }),
        AssetEvents::onDetailChanged(
            [this](const std::optional<Asset> &asset) { presenter_->onChangeAsset(asset); }),
        BillEvents::onSyncSucceeded(reload),
        BillEvents::onAdded(reload),
        BillEvents::onEdited(reload),
    };
}

// rebuild() calls the virtual buildHeader() and buildBottomActions(). Run from the constructor it
// would miss a subclass's versions of them, so watching starts here.
void AssetDetailPage::onStart()
{
    presenter_->revision.watch(this, [this](qint64) { rebuild(); });
}

// The header card and the bottom buttons take their texts when they are built, so a new language
// needs them made again.
void AssetDetailPage::retranslate()
{
    rebuild();
}

// The delegate asks for the theme at each paint, but the header's labels and icons get their
// colours and fonts when built.
void AssetDetailPage::applyTheme()
{
    rebuild();
}

// Runs for each new revision, language or theme, so it must work at any time, also the first time,
// when there is no header card yet. What is to be restored is collected before the model reset,
// and put back after it.
void AssetDetailPage::rebuild()
{
    bar_->setTitle(presenter_->asset().name);
    const int scroll = list_->verticalScrollBar()->value();
    // The row at the top and the current row (the keys move it) stay where they were when rows
    // come in above them (a long group's next bills, read when the list was moved past them).
    const QModelIndex topIndex = list_->indexAt(QPoint(1, 1));
    const int top = topIndex.isValid() ? topIndex.row() : -1;
    const QString topKey = top > 0 ? model_->rowKey(top) : QString();
    // The spacer at the end is never current.
    const auto keyOf = [this](int row) {
        return model_->kindAt(row) == AssetDetailListModel::RowKind::Spacer ? QString()
                                                                            : model_->rowKey(row);
    };
    // The current row's bill gone (deleted, moved to another account), the nearest row is. The
    // model reads the presenter's rows, which are new by now: the keys are those last shown.
    const CurrentRowOnReset current(list_, shownKeys_);
    // The header first, so that one reset of the model builds the bill rows and lays them out
    // with its height (the reset lets the old header go).
    // A figure of the header card that held the keys gives them to the same figure of the new
    // card.
    const KeysOnRebuiltRow<int> headerKeys(this, QHash<int, QWidget *> { { 0, header_ } });
    header_ = buildHeader();
    delegate_->setHeaderHeight(header_->sizeHint().height());
    model_->reload();
    // Has to follow the reload: a model reset drops the widgets laid over rows. The list takes
    // ownership of the card.
    list_->setIndexWidget(model_->index(0), header_);
    headerKeys.restore(QHash<int, QWidget *> { { 0, header_ } });
    current.restore(list_, keyOf);
    // Recorded once the model and the view agree again, as the reference for the next rebuild.
    shownKeys_ = CurrentRowOnReset::keysOf(list_, keyOf);
    const int newTop = model_->rowOfKey(topKey);
    if (newTop > 0 && newTop != top)
        list_->scrollTo(model_->index(newTop), QAbstractItemView::PositionAtTop);
    else
        list_->verticalScrollBar()->setValue(scroll);
    rebuildBottom();
}

// Looks up the row at the lowest visible pixel, in the middle of the width. If no row reaches that
// far, the list is shorter than the viewport and its last row counts. With only the header in view
// the presenter is told -1; with the spacer in view it is told its own row count, one past its
// last row.
void AssetDetailPage::readRowsShown()
{
    const QWidget *viewport = list_->viewport();
    const QModelIndex last = list_->indexAt(QPoint(viewport->width() / 2, viewport->height() - 1));
    const int row = last.isValid() ? last.row() : model_->rowCount() - 1;
    presenter_->showingRowsUntil(row - 1); // the presenter's rows start after the header card
}

// Builds the card from one snapshot of the presenter's header data and returns it without a
// parent; rebuild() hands it to the list. It keeps no link to the presenter's values, so a change
// shows only with the next rebuild.
QWidget *AssetDetailPage::buildHeader()
{
    const ThemeData &theme = AppTheme::current();
    const S &s = S::current();
    const AssetDetailHeader h = presenter_->header();

    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(kDetailMarginH, 12, kDetailMarginH, 4);
    auto *card = new CardFrame;
    outerLayout->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 4);
    column->setSpacing(6);

    auto *label = new QLabel(h.labelText);
    label->setObjectName(QStringLiteral("assetDetailLabel"));
    TextStyle labelStyle = theme.bodySmall;
    if (h.label == AssetDetailHeader::Label::Surplus)
        labelStyle.color = theme.colorScheme.secondary;
    styleText(label, labelStyle);
    column->addWidget(label);

    auto *money = new QLabel(h.moneyText);
    money->setObjectName(QStringLiteral("assetDetailMoney"));
    TextStyle moneyStyle = theme.titleLarge;
    moneyStyle.pixelSize = 28;
    moneyStyle.weight = QFont::Bold;
    styleText(money, moneyStyle);
    column->addWidget(money);

    // An empty text means there is nothing to link to, and the line is left out.
    if (!h.installmentText.isEmpty()) {
        auto *link = new DetailTapLabel([] { openPage(RepeatTaskTabPageArgs { .index = 0 }); },
            s.asset_detail_has_installment_prefix() + h.installmentText
                + s.asset_detail_has_installment_suffix());
        TextStyle linkStyle = theme.bodySmall;
        QFont font = linkStyle.font();
        font.setUnderline(true);
        styleText(link, linkStyle);
        // Set after styleText(), so that the underlined font has the last word.
        link->setFont(font);
        column->addWidget(link);
    }

    if (h.isCredit) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 4);
        // Captures the locals by reference and so must not outlive this function. A missing value
        // is shown as "not set" in the smaller style, whatever `bold` says.
        const auto item = [&](const QString &title, const std::optional<QString> &value, bool bold,
                              std::function<void()> onTap = {}) {
            TextStyle style = theme.bodyMedium;
            if (value && bold)
                style.weight = QFont::Bold;
            if (!value)
                style = theme.bodySmall;
            auto *widget = new DetailTapHeaderItem(
                std::move(onTap), title, value.value_or(s.common_not_set()), style, true);
            row->addWidget(widget, 1);
            return widget;
        };
        // Only a card that takes part in a shared limit lists the cards sharing it.
        QWidget *limit = item(h.limitTitle, h.limitText, true,
            h.limitShared ? std::function<void()>([this] { openSharedLimitList(); })
                          : std::function<void()>());
        limit->setObjectName(QStringLiteral("assetDetailLimit"));
        item(s.account_state_date_short(), h.statementText, true);
        // The repayment date is bold only if `payDateSet`, whereas the limit and the statement day
        // are bold whenever they have a value.
        item(s.account_pay_date_short(), h.payDateText, h.payDateSet);
        column->addLayout(row);
    }

    column->addWidget(buildDivider());
    auto *shortcuts = new QHBoxLayout;
    shortcuts->setSpacing(0);
    bool first = true;
    for (const AssetDetailShortcut shortcut : AssetDetailPresenter::shortcuts()) {
        QString text;
        QString icon;
        std::function<void()> onTap;
        // A copy, which the click handlers below keep: they need neither the page nor the
        // presenter, and act on the account as it was when the card was built.
        const Asset asset = presenter_->asset();
        switch (shortcut) {
        case AssetDetailShortcut::Trend:
            text = s.asset_line_title_short();
            icon = Icons::kChart;
            onTap = [asset] { openPage(AssetLinePageArgs { .id = asset.assetId }); };
            break;
        case AssetDetailShortcut::Statistics:
            text = s.stat_title();
            icon = Icons::kCategory;
            onTap = [asset] {
                openPage(SingleStatArgs { .title = asset.name, .assetId = asset.assetId });
            };
            break;
        case AssetDetailShortcut::Edit:
            text = s.common_edit();
            icon = Icons::kEdit;
            onTap = [asset] { openPage(SubmitAssetArgs { .id = asset.assetId }); };
            break;
        }
        // Lines stand only between shortcuts: three shortcuts get two lines.
        if (!first) {
            auto *line = new QFrame;
            line->setFixedWidth(1);
            line->setFixedHeight(16);
            // The colour is written with its alpha part, which the plain colour name would drop,
            // making a translucent divider opaque.
            line->setStyleSheet(
                QStringLiteral("background:%1").arg(theme.dividerColor.name(QColor::HexArgb)));
            shortcuts->addWidget(line, 0, Qt::AlignVCenter);
        }
        first = false;
        auto *button = new QPushButton(Icons::icon(icon, theme.textSubtitle), text);
        guardOwnDoubleClicks(button);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(QStringLiteral("assetDetailShortcut"));
        QObject::connect(button, &QPushButton::clicked, button, onTap);
        shortcuts->addWidget(button, 1);
    }
    column->addLayout(shortcuts);
    return outer;
}

// Taking an item out of a layout passes its ownership on, and deleting the item does not delete
// its widget, so both are deleted. They go at once, so the old buttons never stand beside the new
// ones. The row is refilled each time because the account may have changed, and with it whether it
// is a card.
void AssetDetailPage::rebuildBottom()
{
    while (QLayoutItem *item = bottomLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    buildBottomActions(bottomLayout_);
}

void AssetDetailPage::buildBottomActions(QHBoxLayout *row)
{
    const S &s = S::current();
    // The handlers keep the id by value and do not touch the page.
    const qint64 id = presenter_->getAssetId();
    auto *add = new NXButtonCommon(
        s.add_new_bill(), [id] { openPage(SubmitBillArgs { .initAssetId = id }); }, Icons::kAdd);
    add->setObjectName(QStringLiteral("assetDetailAddBill"));
    row->addWidget(add, 1);
    // Repaying a card is entered as a transfer into it, so the form opens with that type and this
    // account as the receiving side.
    if (presenter_->isCredit()) {
        auto *repay = new NXButtonCommon(s.tranfser_credit_simple(), [id] {
            openPage(SubmitBillArgs { .initType = Bill::kTypeTransfer, .transferInAssetId = id });
        });
        repay->setObjectName(QStringLiteral("assetDetailRepay"));
        row->addWidget(repay, 1);
    }
}

void AssetDetailPage::openSharedLimitList()
{
    // Nothing depends on how the sheet is closed, hence the empty handler.
    whenDone(SharedLimitAssetListSheet::show(this, presenter_->sharedLimitCards()), this, [] {});
}

// The sheet and the deletion answer later, when the page may be gone, so each step holds it
// through a QPointer and checks it first. The account is copied, so the deletion concerns the one
// the sheet was opened for even if the presenter has since received another version.
void AssetDetailPage::openSettings()
{
    const Asset asset = presenter_->asset();
    AssetInfoSheet::show(this, asset, [self = QPointer<AssetDetailPage>(this), asset] {
        if (!self)
            return;
        AssetDeleteFlow::start(
            self, asset, self->session_,
            [self] {
                if (self)
                    self->closePage();
            },
            self->db_, QString());
    });
}

// A row that is neither a bill nor a group falls through to tapGroupRow(), which does nothing for
// it.
void AssetDetailPage::tapRow(int row, const QPoint &pos)
{
    if (const BillListRowData *billRow = model_->billRowAt(row)) {
        BillListView::openBill(
            this, billRow->content.bill, model_->billOptions().editable, session_);
        return;
    }
    tapGroupRow(row, pos);
}

QMenu *AssetDetailPage::tapGroupRow(int row, const QPoint &pos)
{
    const AbsBillGroup *group = model_->groupAt(row);
    if (!group)
        return nullptr;
    // The rectangle starts at 0,0 because `pos` is relative to the row. In a viewport 400 wide a
    // tap at x 200 hits the totals and opens the pop-up, while one at x 100, or at 370 on the
    // arrow, toggles the group.
    const QRect rowRect(QPoint(0, 0),
        QSize(list_->viewport()->width(),
            delegate_->sizeHint(QStyleOptionViewItem(), model_->index(row)).height()));
    const QRect totals = AssetDetailDelegate::totalsRect(rowRect);
    if (!totals.contains(pos)) {
        presenter_->toggleGroup(*group);
        return nullptr;
    }
    auto *menu = new QMenu(this);
    // The menu deletes itself on closing, so the returned pointer must not be kept beyond that.
    // popup() below returns at once, with the menu still open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("assetDetailGroupMenu"));
    for (const auto &entry : asset_detail_group::menuEntries(group->statSet, groupSign(*group))) {
        if (entry.kind == asset_detail_group::MenuEntry::Kind::Divider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.text);
        // The entries only show figures, so none can be chosen.
        action->setEnabled(false);
        if (entry.kind == asset_detail_group::MenuEntry::Kind::Title) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
    // Back from row coordinates to the screen: for a 56 pixel row that starts at y 300, the menu
    // opens at y 355 of the viewport, level with the left edge of the totals.
    const QRect visual = list_->visualRect(model_->index(row));
    menu->popup(list_->viewport()->mapToGlobal(
        QPoint(visual.left() + totals.left(), visual.top() + totals.bottom())));
    return menu;
}
