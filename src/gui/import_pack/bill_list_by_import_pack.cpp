#include "gui/import_pack/bill_list_by_import_pack.h"

#include "base/eventbus/event_names.h"
#include "base/import_pack/import_pack_bills_presenter.h"
#include "base/intl/s.h"
#include "gui/bill_list/bill_list_model.h"
#include "gui/bill_list/bill_list_stat_summary_widget.h"
#include "gui/bill_list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"

#include <QVBoxLayout>

namespace {

constexpr int kPackListMargin = 12;

QString packSortIcon(bool newestFirst)
{
    return newestFirst ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward");
}

} // namespace

BillListByImportPack::BillListByImportPack(qint64 packId, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new ImportPackBillsPresenter(packId, db, nullptr, this))
    , bar_(nullptr)
    , summary_(nullptr)
    , list_(nullptr)
{
    setObjectName(QStringLiteral("BillListByImportPack"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BillListViewOptions options;
    list_ = new BillListView(options);
    bar_ = NXAppBar::build(S::current().import_pack_detail(),
        { .scrollTarget = list_, .tapScrollToTop = true, .withDivider = true });
    layout->addWidget(bar_);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kPackListMargin, kPackListMargin, kPackListMargin, 0);
    body->setSpacing(kPackListMargin);
    summary_ = new BillListStatSummaryWidget(
        S::current().import_summary(), true, [this] { presenter_->flipOrder(); },
        packSortIcon(true));
    body->addWidget(summary_);
    body->addWidget(list_, 1);
    layout->addLayout(body, 1);
}

BillListByImportPack::~BillListByImportPack() = default;

BaseState::EventMap BillListByImportPack::initEventBus()
{
    const auto reload = [this](const QVariant &) { presenter_->load(); };
    return { { kEventBillEdit, reload }, { kEventBillDelete, reload } };
}

void BillListByImportPack::onStart()
{
    presenter_->list.watch(this, [this](const auto &) { showList(); });
    presenter_->load();
}

void BillListByImportPack::showList()
{
    const RangeBillListDay *list = presenter_->list.get().get();
    bar_->setTitle(ImportPackBillsPresenter::title(S::current().import_pack_detail(), list));
    summary_->refresh(list);
    if (auto *sort = qobject_cast<IconButton *>(summary_->sortButton()))
        sort->setGlyph(packSortIcon(presenter_->sortByTimeDesc()));
    if (list)
        list_->billModel()->setList(*list);
    else
        list_->billModel()->clear();
}

void BillListByImportPack::retranslate()
{
    if (isStarted())
        showList();
}
