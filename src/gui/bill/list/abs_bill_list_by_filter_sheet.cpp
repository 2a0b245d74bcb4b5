#include "gui/bill/list/abs_bill_list_by_filter_sheet.h"

#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/tab_order.h"
#include "gui/theme/icons.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QCoro::Task<std::optional<QList<Bill>>> filterSheetReady(std::optional<QList<Bill>> bills)
{
    co_return bills;
}

// What a row of the list shows, to find it again once the rows are set anew: its bill.
CurrentRowOnReset::KeyOf billKeys(const BillListModel *model)
{
    return [model](int row) {
        const BillListRowData *data = model->rowAt(row);
        return data && data->kind == BillListRowData::Kind::Bill
            ? QString::number(data->content.bill.id)
            : QString();
    };
}

} // namespace

AbsBillListByFilterSheet::AbsBillListByFilterSheet(QString title, bill_sheets::SheetFilters filters,
    Database *db, UserSession &session, QWidget *parent)
    : AbsListSheet<Bill>({ .title = std::move(title) }, std::nullopt, parent)
    , filters_(std::move(filters))
    , db_(db)
    , session_(session)
    , fullDate_(bill_sheets::fullDate(filters_.date))
{ }

bool AbsBillListByFilterSheet::offersSort() const
{
    return canSort() && billCount() > bill_sheets::kSortAbove;
}

qsizetype AbsBillListByFilterSheet::billCount() const
{
    return paged_ && count_ ? qsizetype(*count_) : items().size();
}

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

bill_sheets::SheetPageReader &AbsBillListByFilterSheet::reader()
{
    if (!reader_)
        reader_
            = std::make_unique<bill_sheets::SheetPageReader>(bill_sheets::sheetDatabase(db_), this);
    return *reader_;
}

void AbsBillListByFilterSheet::startPages(BillListParts parts, bool showLoading)
{
    if (!isStarted() || !loader())
        return;
    paged_ = true;
    bill_sheets::narrowToMembers(parts, filters_.members);
    firstShown_ = false;
    // The next page of the list shown so far is no longer wanted.
    nextPages_.cancel();
    pagedList_ = PagedList { .parts = std::move(parts),
        .order = byMoney_ ? BillListOrder::Money : BillListOrder::Time,
        .size = pageSize_ > 0 ? pageSize_ : bill_sheets::SheetPageReader::kPageSize };
    // The sheets that sort count their bills in the title: the count comes with the first page.
    loader()->requestReload<bill_sheets::SheetFirstPage>({
        .readLater =
            [this, list = *pagedList_, count = canSort()] {
                return reader().firstPage(list.parts, list.order, list.size, count);
            },
        .show = [this](bill_sheets::SheetFirstPage first) { showFirstPage(std::move(first)); },
        // A reload keeps the shown rows without the indicator until the new ones are in.
        .busy = showLoading ? ReloadBusy::Always : ReloadBusy::WhenNotShown,
    });
}

void AbsBillListByFilterSheet::showFirstPage(bill_sheets::SheetFirstPage first)
{
    firstShown_ = true;
    shownOnce_ = true;
    count_ = first.count;
    morePages_ = first.page.next.has_value() && !first.page.bills.isEmpty();
    editItems() = std::move(first.page.bills);
    if (list_) {
        // The current row (the keys move it) stays on its bill as the list loads again, or goes
        // to the nearest bill left when that one went.
        BillListModel *model = list_->billModel();
        const CurrentRowOnReset current(list_, billKeys(model));
        model->startPages([this] { fetchNextPage(); });
        model->appendBills(items(), first.page.next);
        current.restore(list_, billKeys(model));
    }
    refreshRows();
    itemsUpdated();
    rebuildTitle();
}

void AbsBillListByFilterSheet::fetchNextPage()
{
    // Rows of an older read ask nothing: the newer one's first page replaces them.
    if (!firstShown_ || !pagedList_ || !list_ || !list_->billModel()->lastPagedBill())
        return;
    nextPages_.requestReload<BillListPage>({
        .readLater =
            [this, list = *pagedList_, after = *list_->billModel()->lastPagedBill()] {
                return reader().nextPage(list.parts, list.order, after, list.size);
            },
        .show = [this](const BillListPage &page) { appendPage(page); },
        .busy = ReloadBusy::Never,
    });
}

void AbsBillListByFilterSheet::appendPage(const BillListPage &page)
{
    if (!firstShown_)
        return; // a newer first page is on its way
    morePages_ = page.next.has_value() && !page.bills.isEmpty();
    editItems().append(page.bills);
    if (list_)
        list_->billModel()->appendBills(page.bills, page.next);
    refreshRows();
}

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
    list_ = new BillListView(session_, options, nullptr);
    list_->setFrameShape(QFrame::NoFrame);
    return list_;
}

QWidget *AbsBillListByFilterSheet::buildEmptyPlaceHolder()
{
    return new EmptyListHintWidget(QString(), S::current().common_no_bills());
}

AbsBillListByFilterSheet::List AbsBillListByFilterSheet::loadFromDB()
{
    return loadBills();
}

bool AbsBillListByFilterSheet::needRefresh(const List &)
{
    return false;
}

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
    if (!list_)
        return;
    BillListModel *model = list_->billModel();
    const CurrentRowOnReset current(list_, billKeys(model));
    model->setBills(items());
    current.restore(list_, billKeys(model));
}

// Every change of the stored bills reloads the sheet once per burst (the sheet stays open beside
// the editor on the desktop, so a new bill belongs in it too); a deleted bill's row goes at once.
BaseState::EventMap AbsBillListByFilterSheet::initEventBus()
{
    EventMap map { BillEvents::onDeleted([this](const Bill &bill) {
        qDebug().noquote() << "--------账单列表收到广播刷新 BILL_DELETE " << bill.id;
        onDelete(bill);
    }) };
    for (EventEntry &entry : BillEvents::onStoredBillsChanged([this] { scheduleReload(); }))
        map.push_back(std::move(entry));
    return map;
}

void AbsBillListByFilterSheet::scheduleReload()
{
    reloadLater_.request();
}

void AbsBillListByFilterSheet::onDelete(const Bill &bill)
{
    if (!bill_sheets::removeBill(editItems(), bill.id))
        return;
    refreshRows();
    if (paged_) {
        if (count_ && *count_ > 0)
            --*count_;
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
    rebuildTitle();
}
