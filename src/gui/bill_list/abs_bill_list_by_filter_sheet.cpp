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

QCoro::Task<std::optional<QList<Bill>>> filterSheetReady(std::optional<QList<Bill>> bills)
{
    co_return bills;
}

QCoro::Task<bool> filterSheetNoRefresh()
{
    co_return false;
}

} // namespace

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
    return canSort() && items().size() > bill_sheets::kSortAbove;
}

void AbsBillListByFilterSheet::toggleSort()
{
    byMoney_ = !byMoney_;
    bill_sheets::sortBills(editItems(), byMoney_);
    refreshRows();
    showBills();
    rebuildTitle();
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
            map.emplace_back(QString(name), [this](const QVariant &payload) {
                qDebug().noquote() << "--------账单列表收到广播刷新 BILL_DELETE " << payload;
                onDelete(payload);
                scheduleReload();
            });
        } else if (name == kEventBillEdit) {
            map.emplace_back(QString(name), [this](const QVariant &payload) {
                qDebug().noquote() << "--------账单列表收到广播刷新 BILL_EDIT " << payload;
                scheduleReload();
            });
        } else {
            map.emplace_back(QString(name), [this](const QVariant &) { scheduleReload(); });
        }
    }
    return map;
}

void AbsBillListByFilterSheet::scheduleReload()
{
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        reloadScheduled_ = false;
        reload();
    });
}

void AbsBillListByFilterSheet::onDelete(const QVariant &payload)
{
    const std::optional<Bill> bill = BillEvents::deleted(payload);
    if (!bill)
        return;
    if (!bill_sheets::removeBill(editItems(), bill->id))
        return;
    refreshRows();
    showBills();
    itemsUpdated();
    rebuildTitle();
}

void AbsBillListByFilterSheet::retranslate()
{
    rebuildTitle();
}
