/*
 * Implements bill sheets for a day, a category, a member, an account, refund differences, fees or
 * coupons, and one bill type. Each class hands its filters to AbsBillListByFilterSheet and
 * overrides loadBills() to run its query; except in the account sheet, listParts() is overridden
 * too and has to use the same inputs. The category and member sheets lead on to the statistics
 * page, the member sheet reloads when its kind switch is tapped, and the account sheet sums flows
 * from its items.
 */
#include "gui/statistics/stat_bill_sheets.h"

#include "base/currency/currency_helper.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/filter/book_filter.h"
#include "base/statistics/single_stat_subject.h"
#include "base/utils/money/money_text.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The style is a function that reads the current theme at each call, so size and weight are set on
// top of whichever theme is active then.
QLabel *drillTitleLabel(const QString &text, int pixelSize)
{
    return new ThemedLabel(text, [pixelSize] {
        TextStyle style = AppTheme::current().titleLarge;
        style.pixelSize = pixelSize;
        style.weight = QFont::DemiBold;
        return style;
    });
}

// The callbacks passed in capture their sheet, so the item must not be triggered after that sheet
// is gone.
ActionItem drillStatisticsAction(std::function<void()> open)
{
    ActionItem item;
    item.icon = Icons::kDataUsage;
    item.text = S::current().stat_title();
    item.onPressed = std::move(open);
    return item;
}

// The kinds of the member sheet's switch, in segment order.
constexpr int kDrillMemberKinds[] = { 0, 1, -1 };

// The initial-amount row of an account: a dot, "Initial Amount" over the account's creation
// date, and the initial amount in the account's currency.
class DrillInitialAmountRow : public QWidget
{
public:
    explicit DrillInitialAmountRow(const Asset &account, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // An account without extra data, or without an initial amount in it, shows 0.
        const double initial
            = account.extra && account.extra->initmoney ? *account.extra->initmoney : 0;
        auto *row = new QHBoxLayout(this);
        // The left margin of 32 leaves room for the dot, which paintEvent() draws from x 17 to 23.
        row->setContentsMargins(32, 8, 16, 8);
        row->setSpacing(12);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *name = new ThemedLabel(
            S::current().asset_init_value(), [] { return AppTheme::current().bodyMedium; });
        // createtime counts seconds, not milliseconds, and the date is the one in the device's
        // local time zone.
        auto *date = new ThemedLabel(QDateTime::fromSecsSinceEpoch(account.createtime)
                                         .toString(QStringLiteral("yyyy-MM-dd")),
            [] { return AppTheme::current().bodySmall; });
        text->addWidget(name);
        text->addWidget(date);
        row->addLayout(text, 1);
        auto *amount = new QLabel(formatMoney(initial, -1, CurrencyHelper::getAssetSign(&account)));
        amount->setFont(buildMoneyBoldText(15));
        row->addWidget(amount);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().hintColor);
        p.drawEllipse(QPointF(20, height() / 2.0), 3, 3);
    }
};

} // namespace

// --- Day -------------------------------------------------------------------------------------

BillListByDay::BillListByDay(QString title, bill_sheets::SheetFilters filters, UserSession &session,
    Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(std::move(title), std::move(filters), db, session, parent)
{ }

QString BillListByDay::titleText() const
{
    return bill_sheets::countedTitle(options().title, billCount(), bill_sheets::kCountFrom);
}

QList<Bill> BillListByDay::loadBills()
{
    return bill_sheets::loadDay(db(), userId(), filters());
}

// Takes the same filters as loadBills(), so a change to the inputs of one query has to be made in
// the other too.
std::optional<BillListParts> BillListByDay::listParts()
{
    return bill_sheets::dayParts(db(), userId(), filters());
}

// Replaces the base title without calling it, so the sort button has to be added here when sorting
// is offered. The label's stretch of 1 pushes it to the end of the row.
QWidget *BillListByDay::makeTitle()
{
    auto *tile = new QWidget;
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(drillTitleLabel(titleText(), 16), 1);
    if (offersSort())
        row->addWidget(ListSheetActionButton::create(sortAction()));
    tile->setMinimumHeight(56);
    return tile;
}

// --- Category --------------------------------------------------------------------------------

BillListByCategorySheet::BillListByCategorySheet(
    Args args, UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(args.title, args.filters, db, session, parent)
    , args_(std::move(args))
{ }

QString BillListByCategorySheet::titleText() const
{
    return bill_sheets::countedTitle(options().title, billCount(), bill_sheets::kCategoryCountFrom);
}

// Date and currency come from filters(), while the category, its config and the sub-category
// choice are read from args_. listParts() must combine them the same way.
QList<Bill> BillListByCategorySheet::loadBills()
{
    return bill_sheets::loadCategory(db(), userId(), args_.category, filters().date, args_.config,
        args_.includeSubCategories, filters().currency);
}

std::optional<BillListParts> BillListByCategorySheet::listParts()
{
    return bill_sheets::categoryParts(db(), userId(), args_.category, filters().date, args_.config,
        args_.includeSubCategories, filters().currency);
}

QList<ActionItem> BillListByCategorySheet::buildActions()
{
    QList<ActionItem> actions;
    if (offersSort())
        actions.append(sortAction(true));
    actions.append(drillStatisticsAction([this] { openStatistics(); }));
    return actions;
}

// Only the category is handed on, not the sheet's dates or currency, so the page shows its own
// shared period.
void BillListByCategorySheet::openStatistics() const
{
    openPage(SingleStatSubject::ofCategory(args_.category).toPageArgs());
}

// --- Member ----------------------------------------------------------------------------------

BillListByMemberSheet::BillListByMemberSheet(QString title, BookMember member, int kind,
    bill_sheets::SheetFilters filters, UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(std::move(title), std::move(filters), db, session, parent)
    , member_(std::move(member))
    , kind_(kind == 0 || kind == 1 ? kind : -1)
{ }

QString BillListByMemberSheet::titleText() const
{
    return bill_sheets::countedTitle(options().title, billCount(), bill_sheets::kCountFrom);
}

// kind_ has to change before the title and the load, because makeTitle() picks the selected
// segment from it and loadBills() queries by it. Scrolling to the top keeps the new bills from
// starting halfway down; the list may not exist yet, hence the check.
void BillListByMemberSheet::setKind(int kind)
{
    if (billList())
        billList()->verticalScrollBar()->setValue(0);
    kind_ = kind;
    rebuildTitle();
    restartLoad();
}

// kind_ is 0 for spending, 1 for income and -1 for the other types. The constructor turns unknown
// values into -1, so 7 becomes -1.
QList<Bill> BillListByMemberSheet::loadBills()
{
    return bill_sheets::loadMember(db(), userId(), member_.id, filters(), kind_);
}

std::optional<BillListParts> BillListByMemberSheet::listParts()
{
    return bill_sheets::memberParts(db(), userId(), member_.id, filters(), kind_);
}

QList<ActionItem> BillListByMemberSheet::buildActions()
{
    QList<ActionItem> actions;
    if (offersSort())
        actions.append(sortAction());
    actions.append(drillStatisticsAction([this] { openStatistics(); }));
    return actions;
}

QWidget *BillListByMemberSheet::makeTitle()
{
    const S &s = S::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    column->addWidget(AbsBillListByFilterSheet::makeTitle());
    // Finds the segment of kind_: -1 sits at index 2, so the third segment is selected. Without a
    // match the first one stays selected.
    int current = 0;
    for (int i = 0; i < 3; ++i) {
        if (kDrillMemberKinds[i] == kind_)
            current = i;
    }
    switch_
        = new NXSlidingSegmentedControl({ s.spend(), s.income(), s.bill_type_other() }, current);
    // Clamping keeps the array read in range: an index of 5 would be taken as 2, which is kind -1.
    QObject::connect(switch_, &NXSlidingSegmentedControl::segmentTapped, this,
        [this](int index) { setKind(kDrillMemberKinds[std::clamp(index, 0, 2)]); });
    column->addWidget(switch_, 0, Qt::AlignHCenter);
    return box;
}

// userId is the member's id, not that of the signed-in user, and the name serves as both title and
// user name. No date is passed here either.
void BillListByMemberSheet::openStatistics() const
{
    openPage(SingleStatArgs { .filterKey = QStringLiteral("member"),
        .title = member_.name,
        .bookId = member_.bookId,
        .userId = member_.id,
        .userName = member_.name });
}

// --- Account ---------------------------------------------------------------------------------

BillListByAsset::BillListByAsset(QString title, Asset account, const DateFilter &date,
    bool countInitial, UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(
        std::move(title), { date, {}, {}, std::nullopt }, db, session, parent)
    , account_(std::move(account))
    , countInitial_(countInitial)
    , flows_(bill_sheets::accountFlows({}, account_, countInitial_))
{ }

QString BillListByAsset::titleText() const
{
    return bill_sheets::countedTitle(options().title, billCount(), bill_sheets::kCountFrom);
}

// The outflow is shown without its sign, so -25.5 reads as 25.5; the word before it already tells
// the direction.
QString BillListByAsset::flowText() const
{
    const S &s = S::current();
    const QString sign = CurrencyHelper::getAssetSign(&account_);
    return s.inflow() + s.common_label_colon() + formatMoney(flows_.inflow, -1, sign)
        + QStringLiteral(", ") + s.outflow() + s.common_label_colon()
        + formatMoney(std::abs(flows_.outflow), -1, sign);
}

QList<Bill> BillListByAsset::loadBills()
{
    return bill_sheets::loadAsset(db(), userId(), account_.assetId, filters().date);
}

// Recomputes the flows from the whole item list instead of adding to them, so repeated updates do
// not count a bill twice. The constructor does the same with no bills, which gives flowText()
// figures before the first load.
void BillListByAsset::itemsUpdated()
{
    flows_ = bill_sheets::accountFlows(items(), account_, countInitial_);
}

QWidget *BillListByAsset::makeTitle()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(4);
    column->addWidget(drillTitleLabel(titleText(), 18));
    auto *flows = new ThemedLabel(flowText(), [] { return AppTheme::current().bodySmall; });
    column->addWidget(flows);
    // Cleared first so that it does not keep a row from an earlier title. The row appears only
    // when the initial amount is counted in flows_, which shows the reader what that sum includes.
    initialRow_ = nullptr;
    if (countInitial_) {
        column->addWidget(new DividerLine);
        initialRow_ = new DrillInitialAmountRow(account_);
        column->addWidget(initialRow_);
    }
    return box;
}

// --- Refunds beyond the expense --------------------------------------------------------------

BillListByRefundDiff::BillListByRefundDiff(QString title, bill_sheets::SheetFilters filters,
    UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(std::move(title), std::move(filters), db, session, parent)
{ }

QList<Bill> BillListByRefundDiff::loadBills()
{
    return bill_sheets::loadRefundDiff(db(), userId(), filters());
}

std::optional<BillListParts> BillListByRefundDiff::listParts()
{
    return bill_sheets::refundDiffParts(db(), userId(), filters());
}

// --- Fee or coupon ---------------------------------------------------------------------------

BillListByTransfeeSheet::BillListByTransfeeSheet(QString title, bool feeMode,
    bill_sheets::SheetFilters filters, UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(std::move(title), std::move(filters), db, session, parent)
    , feeMode_(feeMode)
{ }

// feeMode_ chooses between fees and coupons and goes to the parts query as well, since both must
// cover the same bills.
QList<Bill> BillListByTransfeeSheet::loadBills()
{
    return bill_sheets::loadFeeOrCoupon(db(), userId(), filters(), feeMode_);
}

std::optional<BillListParts> BillListByTransfeeSheet::listParts()
{
    return bill_sheets::feeOrCouponParts(db(), userId(), filters(), feeMode_);
}

// --- One bill type ---------------------------------------------------------------------------

BillListByTypeSheet::BillListByTypeSheet(QString title, int type, bill_sheets::SheetFilters filters,
    UserSession &session, Database *db, QWidget *parent)
    : AbsBillListByFilterSheet(std::move(title), std::move(filters), db, session, parent)
    , type_(type)
{ }

// type_ is kept apart from the filters, so it has to be passed alongside them here and in
// listParts().
QList<Bill> BillListByTypeSheet::loadBills()
{
    return bill_sheets::loadByType(db(), userId(), filters(), type_);
}

std::optional<BillListParts> BillListByTypeSheet::listParts()
{
    return bill_sheets::typeParts(db(), userId(), filters(), type_);
}
