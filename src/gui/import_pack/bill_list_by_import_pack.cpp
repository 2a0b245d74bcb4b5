/*
 * Shows the bills of one import pack, grouped by day, under a summary card. Each load goes through
 * reload(), which starts a query on the page reader; the first page and the figures arrive
 * separately and are held until both are in, then replace what was shown. Later pages are appended
 * as the model asks for them. Bill events, the order button and a language change all lead back to
 * reload(), and a reader error clears the list and the card.
 */
#include "gui/import_pack/bill_list_by_import_pack.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/import_pack/import_pack_bills_presenter.h"
#include "base/intl/s.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/handled_errors.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPackListMargin = 12;

QString packSortIcon(bool newestFirst)
{
    return newestFirst ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward");
}

} // namespace

BillListByImportPack::BillListByImportPack(
    qint64 packId, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new ImportPackBillsPresenter(
          packId, db, [&session] { return session.userId(); }, this))
    , bar_(nullptr)
    , summary_(nullptr)
    , list_(nullptr)
{
    setObjectName(QStringLiteral("BillListByImportPack"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BillListViewOptions options;
    // The list is made before the bar, which takes it as its scroll target.
    list_ = new BillListView(session, options);
    bar_ = NXAppBar::build(S::current().import_pack_detail(),
        { .scrollTarget = list_, .tapScrollToTop = true, .withDivider = true });
    layout->addWidget(bar_);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kPackListMargin, kPackListMargin, kPackListMargin, 0);
    body->setSpacing(kPackListMargin);
    summary_ = new BillListStatSummaryWidget(
        S::current().import_summary(), true,
        [this] {
            presenter_->toggleOrder();
            reload();
        },
        packSortIcon(true));
    // The arrow given above is only the starting one; showFigures() sets it from the order of the
    // load on show.
    body->addWidget(summary_);
    body->addWidget(list_, 1);
    layout->addLayout(body, 1);
}

BillListByImportPack::~BillListByImportPack() = default;

BaseState::EventMap BillListByImportPack::initEventBus()
{
    const auto reload = [this] { scheduleReload(); };
    return { BillEvents::onEdited(reload), BillEvents::onDeleted(reload) };
}

void BillListByImportPack::onStart()
{
    reload();
}

// The reader is made on first use, so a page size set before the first load still counts; a size
// set later has no effect on it.
BillPageReader &BillListByImportPack::reader()
{
    if (!reader_) {
        reader_ = new BillPageReader(presenter_->database(), this, pageSize_);
        reader_->onPage = [this](BillPage page) { onPage(std::move(page)); };
        // The reader hands on the answers of its latest query only, so what comes is this
        // page's newest load.
        reader_->onFigures = [this](quint64, const BillPageFigures &figures) {
            // The figures wait here rather than in figures_, so the card keeps the old totals
            // until the new first page can show with them.
            pendingFigures_ = figures;
            showFirstPage();
        };
        reader_->onError = [this](quint64, const QString &error) {
            // Nothing of the pack can be shown: the list and the card go, as for a failed read.
            reader_->stop();
            firstPage_.reset();
            pendingFigures_.reset();
            figures_.reset();
            // The failed load counts as shown, so newestShown() doesn't stay false after an error.
            firstShown_ = true;
            list_->billModel()->clear();
            showFigures();
            HandledErrors::report(QStringLiteral("BillListByImportPack: ") + error);
        };
    }
    return *reader_;
}

void BillListByImportPack::reload()
{
    // Before the start nothing is read; onStart() makes the first load.
    if (!isStarted())
        return;
    // Only the waiting parts are dropped. The shown rows and figures_ stay, and the cleared flag
    // makes onPage() take the next page as a first one.
    firstShown_ = false;
    firstPage_.reset();
    pendingFigures_.reset();
    // The order is copied once per load, so that all its pages are grouped in the same direction.
    newestFirst_ = presenter_->sortByTimeDesc();
    BillPageSource source;
    source.page = presenter_->pageReader();
    // This function gets the database from the reader and captures just the figures reader, no
    // member of the page, since it runs on the reader's thread.
    source.figures = [read = presenter_->figuresReader()](Database &db) {
        ImportPackFigures figures = read(db);
        return BillPageFigures { std::move(figures.total), std::move(figures.typeCounts),
            figures.count };
    };
    reader().start(std::move(source));
}

void BillListByImportPack::scheduleReload()
{
    reloadLater_.request();
}

void BillListByImportPack::onPage(BillPage page)
{
    if (!firstShown_) {
        firstPage_ = std::move(page);
        showFirstPage();
        return;
    }
    appendPage(page);
}

// Called when the page arrives and when the figures arrive, in either order: the first call finds
// the other half absent and returns, the second one shows both.
void BillListByImportPack::showFirstPage()
{
    if (!firstPage_ || !pendingFigures_)
        return;
    BillPage page = std::move(*firstPage_);
    firstPage_.reset();
    figures_ = std::move(pendingFigures_);
    // A moved-from optional still holds a value, so without this reset the next load's first page
    // would pass the check above with stale figures.
    pendingFigures_.reset();
    firstShown_ = true;
    BillListModel *model = list_->billModel();
    // The model calls this for more rows, and the last paged bill tells the reader where to go on.
    // The query number is taken now: if this is query 3 and a reload starts 4, the two no longer
    // match.
    model->startPages([this, query = reader().currentQuery()] {
        // Rows of an older query ask nothing: the newer one's first page replaces them.
        if (query == reader().currentQuery() && list_->billModel()->lastPagedBill())
            reader().fetch(*list_->billModel()->lastPagedBill(), {});
    });
    appendPage(page);
    showFigures();
}

// Each page is grouped by itself, so a day split by a page end reaches the model as two groups,
// one per page.
void BillListByImportPack::appendPage(const BillPage &page)
{
    RangeBillListDay grouped(true);
    grouped.refresh(page.bills, newestFirst_);
    list_->billModel()->appendGroupedPage(grouped, page.next);
}

void BillListByImportPack::showFigures()
{
    // Without figures, before a first load or after an error, the title gets a count of 0 and the
    // card is refreshed with null.
    const qint64 count = figures_ ? figures_->count : 0;
    bar_->setTitle(ImportPackBillsPresenter::title(S::current().import_pack_detail(), count));
    if (figures_)
        summary_->refresh(figures_->total, figures_->typeCounts, figures_->count);
    else
        summary_->refresh(nullptr);
    if (auto *sort = qobject_cast<IconButton *>(summary_->sortButton()))
        sort->setGlyph(packSortIcon(newestFirst_));
}

void BillListByImportPack::retranslate()
{
    if (!isStarted())
        return;
    // The title changes language at once with the figures at hand, without waiting for the reload.
    showFigures();
    // The day titles are in the rows: they are read again in the new language.
    reload();
}
