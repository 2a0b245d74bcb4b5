/*
 * Shows the bills matching a set of filters and keeps them in step with changes to the stored
 * bills. If listParts() gives a value the bills are read page by page through a BillPageReader,
 * otherwise loadBills() reads them whole and onGetData passes them on. The loaded bills live both
 * in items() and in the list view's model, and each change has to reach both. query_ and
 * pageGeneration_ mark the current read, so late answers from an earlier one are dropped.
 */
#include "gui/bill_list/abs_bill_list_by_filter_sheet.h"

#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/statistics/bill_change_events.h"
#include "gui/bill_list/bill_list_model.h"
#include "gui/bill_list/bill_list_view.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/theme/icons.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Wraps a value that is already known as a task, because the list sheet expects its loading steps
// to be coroutines.
QCoro::Task<std::optional<QList<Bill>>> filterSheetReady(std::optional<QList<Bill>> bills)
{
    co_return bills;
}

QCoro::Task<bool> filterSheetNoRefresh()
{
    co_return false;
}

} // namespace

// fullDate_ is worked out from the member filters_, as the parameter has been moved from by then.
AbsBillListByFilterSheet::AbsBillListByFilterSheet(QString title, bill_sheets::SheetFilters filters,
    Database *db, QWidget *parent, UserSession &session)
    : AbsListSheet<Bill>({ .title = std::move(title) }, std::nullopt, parent)
    , filters_(std::move(filters))
    , db_(db)
    , session_(&session)
    , fullDate_(bill_sheets::fullDate(filters_.date))
{ }

bool AbsBillListByFilterSheet::offersSort() const
{
    return canSort() && billCount() > bill_sheets::kSortAbove;
}

// While paging, the counted total is used once known: with 50 of 120 bills loaded this gives 120.
// Before that, and for whole reads, it is the number of loaded bills.
qsizetype AbsBillListByFilterSheet::billCount() const
{
    return paged_ && count_ ? qsizetype(*count_) : items().size();
}

// Bills that are all loaded are sorted in place without a new read; a partly loaded list has to be
// read again, because the top bills by money may lie on pages not yet fetched.
void AbsBillListByFilterSheet::toggleSort()
{
    byMoney_ = !byMoney_;
    if (paged_ && !allPagesIn()) {
        // Only part of the list is in: its pages are read again in the other order.
        if (list_)
            list_->scrollToTop();
        reload();
        rebuildTitle();
        return;
    }
    bill_sheets::sortBills(editItems(), byMoney_);
    refreshRows();
    showBills();
    rebuildTitle();
    // A load under way reads in the order it started with: it starts again in this one.
    if (paged_ && !firstShown_)
        reload();
}

// Reads again without the loading state, so the present rows stay visible until the new ones
// arrive. restartLoad is the variant that shows it.
void AbsBillListByFilterSheet::reload()
{
    if (std::optional<BillListParts> parts = listParts()) {
        startPages(std::move(*parts), false);
        return;
    }
    loadDataFromLocal();
}

void AbsBillListByFilterSheet::restartLoad()
{
    if (std::optional<BillListParts> parts = listParts()) {
        startPages(std::move(*parts), true);
        return;
    }
    loadData();
}

void AbsBillListByFilterSheet::startLoad()
{
    restartLoad();
}

// Created at first use, with its callbacks. Figures and errors are compared with query_ here,
// pages in onPage, so results of a replaced query change nothing.
BillPageReader &AbsBillListByFilterSheet::reader()
{
    if (!reader_) {
        Database &database = bill_sheets::sheetDatabase(db_);
        reader_ = new BillPageReader(database, this, pageSize_);
        reader_->onPage = [this](BillPage page) { onPage(std::move(page)); };
        reader_->onFigures = [this](quint64 query, const BillPageFigures &figures) {
            if (query != query_)
                return;
            count_ = figures.count;
            countIn_ = true;
            // The count and the first page may arrive in either order. If the page is already
            // shown only the title changes; otherwise showFirstPage checks whether both are in.
            if (firstShown_)
                rebuildTitle();
            else
                showFirstPage();
        };
        reader_->onError = [this](quint64 query, const QString &error) {
            if (query == query_)
                failLoad(pageGeneration_, QStringLiteral("loadPage"), error);
        };
    }
    return *reader_;
}

void AbsBillListByFilterSheet::startPages(BillListParts parts, bool showLoading)
{
    // Before the sheet has started this does nothing, not even switch to paged mode.
    if (!isStarted())
        return;
    paged_ = true;
    // A whole read still under way is dropped too.
    pageGeneration_ = newGeneration();
    if (showLoading)
        setLoading(true);
    bill_sheets::narrowToMembers(parts, filters_.members);
    // Only the bookkeeping is reset. The bills and count_ keep their old values until the new
    // results replace them, so the title does not lose its number during a reload.
    firstShown_ = false;
    firstPage_.reset();
    countIn_ = false;
    // The order is fixed for the whole query, so later pages continue in the order of the first
    // even if byMoney_ changes meanwhile.
    const BillListOrder order = byMoney_ ? BillListOrder::Money : BillListOrder::Time;
    BillPageSource source;
    source.page = [parts, order](Database &db, const std::optional<Bill> &last, int size) {
        return bill_sheets::readSheetPage(db, parts, order, last, size);
    };
    // The sheets that sort count their bills in the title.
    if (canSort()) {
        source.figures = [parts](Database &db) {
            BillPageFigures figures;
            figures.count = bill_sheets::countSheet(db, parts);
            return figures;
        };
    }
    // From here on only answers carrying this number are accepted.
    query_ = reader().start(std::move(source));
}

void AbsBillListByFilterSheet::onPage(BillPage page)
{
    if (page.query != query_ || !isCurrent(pageGeneration_))
        return;
    if (!firstShown_) {
        firstPage_ = std::move(page);
        showFirstPage();
        return;
    }
    // An empty page ends the paging even if it names a next one.
    morePages_ = page.next.has_value() && !page.bills.isEmpty();
    editItems().append(page.bills);
    if (list_)
        list_->billModel()->appendBills(page.bills, page.next);
    refreshRows();
}

// Called from both callbacks and acts only when everything is in: the first page and, on sheets
// that can sort, the count as well. This way the title and the rows change together.
void AbsBillListByFilterSheet::showFirstPage()
{
    if (!firstPage_ || (canSort() && !countIn_) || !isCurrent(pageGeneration_))
        return;
    // The page is taken out and the slot cleared, so a second call finds nothing to show.
    BillPage page = std::move(*firstPage_);
    firstPage_.reset();
    firstShown_ = true;
    shownOnce_ = true;
    morePages_ = page.next.has_value() && !page.bills.isEmpty();
    editItems() = std::move(page.bills);
    if (list_) {
        BillListModel *model = list_->billModel();
        // The model calls this when it wants more rows. The fetch goes on from the last bill read,
        // and its result comes back through onPage.
        model->startPages([this, query = query_] {
            // Rows of an older query ask nothing: the newer one's first page replaces them.
            if (query == query_ && list_ && list_->billModel()->lastPagedBill())
                reader().fetch(*list_->billModel()->lastPagedBill(), {});
        });
        model->appendBills(items(), page.next);
    }
    setLoading(false);
    refreshRows();
    itemsUpdated();
    rebuildTitle();
}

// Icon and text name the order in use now, not the one a tap would switch to.
ActionItem AbsBillListByFilterSheet::sortAction(bool semantics)
{
    const S &s = S::current();
    ActionItem item;
    item.icon = Icons::kSort;
    item.text = byMoney_ ? s.money() : s.time();
    if (semantics)
        item.semanticLabel = byMoney_ ? s.semantics_sort_by_money() : s.semantics_sort_by_time();
    item.onPressed = [this] { toggleSort(); };
    return item;
}

QWidget *AbsBillListByFilterSheet::makeTitle()
{
    return new SheetTitleWidget(titleText(), options().subTitle, buildActions());
}

// Ignores the texts passed in and returns a fixed box, inside which rebuildTitle can swap the row
// at any time.
QWidget *AbsBillListByFilterSheet::buildTitle(const QString &, const QString &)
{
    titleBox_ = new QWidget;
    titleLayout_ = new QVBoxLayout(titleBox_);
    titleLayout_->setContentsMargins(0, 0, 0, 0);
    titleLayout_->setSpacing(0);
    rebuildTitle();
    return titleBox_;
}

void AbsBillListByFilterSheet::rebuildTitle()
{
    // Loads and events can ask for a new title before buildTitle has run; there is nothing to
    // replace then.
    if (!titleLayout_)
        return;
    // The old row may be the sender of the tap that got us here: it goes after the event.
    while (QLayoutItem *item = titleLayout_->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    titleLayout_->addWidget(makeTitle());
}

QWidget *AbsBillListByFilterSheet::buildListWidget()
{
    BillListViewOptions options;
    options.row.showDate = true;
    options.row.fullDate = fullDate_;
    // Until this runs list_ is null, which is why the other methods test it.
    list_ = new BillListView(options, nullptr, *session_);
    list_->setFrameShape(QFrame::NoFrame);
    return list_;
}

QWidget *AbsBillListByFilterSheet::buildEmptyPlaceHolder()
{
    return new EmptyListHintWidget(QString(), S::current().common_no_bills());
}

QCoro::Task<AbsBillListByFilterSheet::List> AbsBillListByFilterSheet::loadFromDB()
{
    return filterSheetReady(loadBills());
}

QCoro::Task<bool> AbsBillListByFilterSheet::needRefresh(List)
{
    return filterSheetNoRefresh();
}

// There is no remote source: the empty result is ignored by onGetData.
QCoro::Task<AbsBillListByFilterSheet::List> AbsBillListByFilterSheet::loadFromAPI()
{
    return filterSheetReady(std::nullopt);
}

ListSheetRow AbsBillListByFilterSheet::buildItem(const Bill &, int) const
{
    // The bills are painted by the bill list, not by the list sheet's rows.
    return {};
}

void AbsBillListByFilterSheet::onGetData(const List &list)
{
    if (!list)
        return;
    // The whole read is narrowed to the chosen members here, a paged one in startPages. Only the
    // money order is sorted; for time the order of the read is kept.
    List shown = bill_sheets::applyMemberFilter(*list, filters_.members);
    if (byMoney_)
        bill_sheets::sortBills(*shown, true);
    AbsListSheet<Bill>::onGetData(shown);
    showBills();
    itemsUpdated();
    rebuildTitle();
}

void AbsBillListByFilterSheet::showBills()
{
    if (list_)
        list_->billModel()->setBills(items());
}

// Every change of the stored bills reloads the sheet once per burst (the sheet stays open beside
// the editor on the desktop, so a new bill belongs in it too); a deleted bill's row goes at once.
BaseState::EventMap AbsBillListByFilterSheet::initEventBus()
{
    EventMap map;
    for (const QLatin1String &name : kBillChangeEvents) {
        if (name == kEventBillDelete) {
            // The row is removed straight away, and the reload that follows brings in whatever
            // else the deletion changed.
            map.push_back(BillEvents::onDeleted([this](const Bill &bill) {
                qDebug().noquote() << "--------账单列表收到广播刷新 BILL_DELETE " << bill.id;
                onDelete(bill);
                scheduleReload();
            }));
        } else if (name == kEventBillEdit) {
            map.push_back(onEvent(name, [this] {
                qDebug().noquote() << "--------账单列表收到广播刷新 BILL_EDIT";
                scheduleReload();
            }));
        } else {
            map.push_back(onEvent(name, [this] { scheduleReload(); }));
        }
    }
    return map;
}

void AbsBillListByFilterSheet::scheduleReload()
{
    reloadLater_.request();
}

// A bill that is not among the loaded ones changes nothing here, the count included; the scheduled
// reload takes care of that.
void AbsBillListByFilterSheet::onDelete(const Bill &bill)
{
    if (!bill_sheets::removeBill(editItems(), bill.id))
        return;
    refreshRows();
    if (paged_) {
        // The total goes down with the row, so 120 becomes 119 without a new count, and it never
        // falls below zero.
        if (count_ && *count_ > 0)
            --*count_;
        // Only this row is taken out: setBills would replace the model's contents in the middle of
        // paging.
        if (list_)
            list_->billModel()->removeBillRow(bill.id);
    } else {
        showBills();
    }
    itemsUpdated();
    rebuildTitle();
}

void AbsBillListByFilterSheet::retranslate()
{
    // The title and its action texts are made from the current language, so building them anew is
    // enough.
    rebuildTitle();
}
