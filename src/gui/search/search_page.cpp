/*
 * Lays out the search page and keeps its widgets in step with a SearchPresenter, which holds the
 * filters and does the searching. The box, the entries and the panels change the presenter's
 * filters or ask it to load. Answers come back through onPage, which adds rows, and through the
 * watched results, load state and loading flag, which refresh the summary, the empty view and the
 * busy mark. Dimming layer, panels and busy mark are placed by hand over the content, so
 * placeOverlays() has to follow a change of the body's size or of a panel's state.
 */
#include "gui/search/search_page.h"

#include "base/config/user_api_configs.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/search/search_presenter.h"
#include "base/sync/sync_state.h"
#include "base/texts/record_texts.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/navigation/navigator.h"
#include "gui/search/date_filter_panel.h"
#include "gui/search/more_filter_panel.h"
#include "gui/search/search_filter_button.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

namespace {

constexpr int kSearchFirstLoadMs = 300;
constexpr int kSearchPanelMs = 250;
constexpr int kSearchListMargin = 12;

QString searchSortIcon(bool newestFirst)
{
    return newestFirst ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward");
}

// The layer that dims the results while a panel is open: black at 20 %, fading in and out in
// 250 ms; it takes taps only while shown.
class SearchDimLayer : public QWidget
{
public:
    SearchDimLayer(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
        , fade_(new QVariantAnimation(this))
    {
        guardOwnDoubleClicks(this);
        setObjectName(QStringLiteral("searchDimLayer"));
        fade_->setDuration(kSearchPanelMs);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            level_ = value.toDouble();
            update();
        });
        // The signal also ends a fade in, so the flag decides whether the layer goes. Hiding waits
        // for the end of the fade out, or the dimming would vanish at once.
        connect(fade_, &QVariantAnimation::finished, this, [this] {
            if (!shown_)
                hide();
        });
        hide();
    }

    void setShown(bool shown)
    {
        if (shown_ == shown)
            return;
        shown_ = shown;
        // Taps reach the list again as soon as closing begins, although the layer is still visible
        // while it fades out.
        setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        if (shown) {
            show();
            raise();
        }
        fade_->stop();
        // Starting from the present level keeps a reversal from jumping: closed at level 0.6, the
        // layer fades from 0.6 to 0, still over the full 250 ms.
        fade_->setStartValue(level_);
        fade_->setEndValue(shown ? 1.0 : 0.0);
        fade_->start();
    }
    bool isShown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // 51 is 20 % of 255. Halfway through the fade the alpha is int(25.5) = 25.
        painter.fillRect(rect(), QColor(0, 0, 0, int(51 * level_)));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (shown_ && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
    QVariantAnimation *fade_;
    double level_ = 0;
    bool shown_ = false;
};

} // namespace

SearchPage::SearchPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
{
    setObjectName(QStringLiteral("SearchPage"));
    // The presenter is made before the search box, so it gets a function that reads the text when
    // asked; until the box exists that text is empty.
    presenter_ = new SearchPresenter(
        db, [this] { return search_ ? search_->field()->text() : QString(); },
        session.currentBook(), this, [&session] { return session.userId(); });
    presenter_->onPage = [this](const BillPage &page, bool first) { showPage(page, first); };
    const S &s = S::current();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BillListViewOptions options;
    options.row.showDate = true;
    options.row.fullDate = true;
    // The list has no parent yet, but the app bar below needs it as its scroll target. The content
    // layout takes it over later.
    list_ = new BillListView(session, options, nullptr);
    list_->setObjectName(QStringLiteral("searchResults"));

    syncing_ = new ActivityIndicator(8);
    syncing_->setObjectName(QStringLiteral("searchSyncIndicator"));
    syncing_->hide();
    bar_ = NXAppBar::build(s.search_title(),
        { .actions = { syncing_ },
            .centerTitle = true,
            .scrollTarget = list_,
            .tapScrollToTop = true,
            .withDivider = false });
    layout->addWidget(bar_);

    auto *entries = new QWidget;
    entries->setObjectName(QStringLiteral("searchEntries"));
    auto *entriesLayout = new QHBoxLayout(entries);
    entriesLayout->setContentsMargins(0, 0, 0, 0);
    entriesLayout->setSpacing(0);
    dateEntry_ = new SearchFilterButton([this] { toggleDatePanel(); });
    dateEntry_->setObjectName(QStringLiteral("searchDateEntry"));
    filterEntry_ = new SearchFilterButton([this] { toggleMorePanel(); });
    filterEntry_->setObjectName(QStringLiteral("searchFilterEntry"));
    booksEntry_ = new SearchFilterButton([this] { chooseBook(); });
    booksEntry_->setObjectName(QStringLiteral("searchBooksEntry"));
    entriesLayout->addWidget(dateEntry_, 1);
    entriesLayout->addWidget(filterEntry_, 1);
    entriesLayout->addWidget(booksEntry_, 1);
    layout->addWidget(entries);
    layout->addWidget(buildAppBarBottomLine());

    host_ = new QWidget;
    host_->setObjectName(QStringLiteral("searchBody"));
    host_->installEventFilter(this);
    layout->addWidget(host_, 1);

    // The content is a plain child of the body, without a layout holding it there, so that the
    // dimming layer and the panels can lie over it as siblings. Its geometry comes from
    // placeOverlays().
    content_ = new QWidget(host_);
    auto *contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(kSearchListMargin, 0, kSearchListMargin, kSearchListMargin);
    contentLayout->setSpacing(kSearchListMargin);
    // The text handed to the callback is ignored, as the presenter reads the box through the
    // function it was given.
    search_ = new SearchWidgetInList(s.search_input_hint_tags(),
        [this](const QString &) { presenter_->load(); }, QString(), { 0, kSearchListMargin, 0, 0 });
    search_->setObjectName(QStringLiteral("searchBox"));
    connect(search_->field(), &QLineEdit::returnPressed, this, [this] { presenter_->load(); });
    contentLayout->addWidget(search_);
    summary_ = new BillListStatSummaryWidget(
        s.search_summary(), false, [this] { presenter_->toggleOrder(); }, searchSortIcon(true));
    summary_->setObjectName(QStringLiteral("searchSummary"));
    contentLayout->addWidget(summary_);
    contentLayout->addWidget(list_, 1);
    empty_ = new EmptyListHintWidget;
    empty_->setObjectName(QStringLiteral("searchEmpty"));
    empty_->hide();
    contentLayout->addWidget(empty_, 1);
    // Scrolling the results takes the focus from the search box (the keyboard goes).
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (search_->field()->hasFocus())
            search_->field()->clearFocus();
    });

    dim_ = new SearchDimLayer([this] { closePanels(); }, host_);
    // The filter is stored first, because refreshEntries() writes the entry's title from it and
    // load() searches with it. The panel is closed before animatePanels(), which reads the panels'
    // state to decide whether the dimming layer stays.
    datePanel_ = new DateFilterPanel(
        presenter_->filters.date,
        [this](const DateFilter &filter) {
            presenter_->filters.date = filter;
            datePanel_->setOpen(false);
            refreshEntries();
            presenter_->load();
            animatePanels();
        },
        session_, host_);
    morePanel_ = new MoreFilterPanel(
        [this](const MoreFilterChoice &choice) {
            presenter_->filters.takeMoreFilter(choice);
            morePanel_->setOpen(false);
            refreshEntries();
            presenter_->load();
            animatePanels();
        },
        db, session, host_);
    busy_ = new ActivityIndicator(10, host_);
    busy_->setObjectName(QStringLiteral("searchBusy"));
    busy_->hide();
    refreshEntries();
}

SearchPage::~SearchPage() = default;

QWidget *SearchPage::dimLayer() const
{
    return dim_;
}

QWidget *SearchPage::busyMark() const
{
    return busy_;
}

// All four events run the whole search again instead of patching the rows, as a changed bill may
// now match or no longer match the filters.
BaseState::EventMap SearchPage::initEventBus()
{
    const auto reload = [this] { presenter_->load(); };
    return {
        BillEvents::onEdited(reload),
        BillEvents::onDeleted(reload),
        BillEvents::onAdded(reload),
        BillEvents::onSyncSucceeded(reload),
    };
}

void SearchPage::onStart()
{
    // The watchers are set before the first search is scheduled, so its results and its loading
    // state find the page listening.
    presenter_->results.watch(this, [this](const auto &) { showResults(); });
    presenter_->loadState.watch(this, [this](const LoadState &) { showEmpty(); });
    presenter_->loading.watch(this, [this](bool loading) {
        busy_->setVisible(loading);
        if (loading)
            busy_->raise();
    });
    syncStateProvider().watch(
        this, [this](const SyncState &state) { syncing_->setVisible(state.syncing); });
    retranslate();
    // Whoever opens the search wants to type: the box takes the keys at once (Escape still
    // leaves the page, the box does not take it).
    search_->field()->setFocus(Qt::OtherFocusReason);
    // The started state is tested when the timer fires, not when it is set: a page that is no
    // longer started by then runs no search.
    Timers::singleShot(kSearchFirstLoadMs, this, [this] {
        if (isStarted())
            presenter_->load();
    });
}

void SearchPage::showResults()
{
    // The card sums up every match from the search's figures, and goes until they are read.
    const std::optional<BillPageFigures> &figures = presenter_->results.get()->figures;
    // Its amounts carry the sign the rows show before amounts of the base currency (none while
    // one currency is in use).
    summary_->setCurrencySign(CurrencySigns::getCommonCurrencySign());
    if (figures)
        summary_->refresh(figures->total, figures->typeCounts, figures->count);
    else
        summary_->refresh(nullptr);
    // A sort button of another type makes the cast null and keeps its glyph.
    if (auto *sort = qobject_cast<IconButton *>(summary_->sortButton()))
        sort->setGlyph(searchSortIcon(presenter_->filters.newestFirst));
    showEmpty();
}

void SearchPage::showPage(const BillPage &page, bool first)
{
    BillListModel *model = list_->billModel();
    // Paging starts anew for a first page, and also for a later one that finds the model not
    // paged. The function passed in lets the model ask for more rows.
    if (first || !model->isPaged())
        model->startPages([this] { presenter_->fetchMore(); });
    // The order is taken from the results, not from the filters, which can change before the next
    // search has answered.
    model->appendPage(
        page.bills, page.next, page.monthFigures, presenter_->results.get()->newestFirst);
}

// Works from the pages the presenter has kept, without a new search. With three pages, the first
// restarts the model, which drops the old rows, and the other two are appended.
void SearchPage::showRows()
{
    const QList<BillPage> &pages = presenter_->pages();
    if (pages.isEmpty()) {
        list_->billModel()->clear();
        return;
    }
    for (qsizetype i = 0; i < pages.size(); ++i)
        showPage(pages[i], i == 0);
}

void SearchPage::showEmpty()
{
    const S &s = S::current();
    // The keyword is the presenter's, not the text in the box, which may be ahead of the search.
    // An empty one means that the filters alone found nothing, hence the other title and hint.
    const QString &keyword = presenter_->shownKeyword();
    const EmptyReason reason = presenter_->emptyReason();
    empty_->showReason(reason,
        {
            .noMatchHint = keyword.isEmpty() ? s.search_no_match_hint() : s.search_no_result_hint(),
            .noMatchTitle = keyword.isEmpty()
                ? s.search_no_match_title()
                : QString(s.search_no_result_prefix() + keyword + s.search_no_result_suffix()),
            .nothingHint = s.search_no_bills_hint(),
            .nothingTitle = s.search_no_bills_title(),
            .onRetry = [this] { presenter_->load(); },
        });
    // The empty view takes the list's place.
    list_->setVisible(reason.isNone());
}

// Copies the state of the panels and filters to the three entries, so it has to run after either
// changes. Just the Filter entry is marked active here, since its title is fixed, while the Date
// and Books titles are written from the filters.
void SearchPage::refreshEntries()
{
    const S &s = S::current();
    const SearchFilters &filters = presenter_->filters;
    dateEntry_->setText(RecordTexts::dateFilterTitle(filters.date, true));
    dateEntry_->setOpen(datePanel_->isOpen());
    filterEntry_->setText(s.search_more_title());
    filterEntry_->setOpen(morePanel_->isOpen());
    filterEntry_->setActive(filters.moreFilterActive());
    booksEntry_->setText(searchBooksTitle(filters.books.size()));
    // Without a signed-in user there is no choice of books, and the two other entries share the
    // row.
    booksEntry_->setVisible(session_.signedIn());
    dateEntry_->update();
    filterEntry_->update();
    booksEntry_->update();
}

// The wanted state is read before anything changes, and the other panel is closed first, so the
// two are not open together. If Filter is open and Date is tapped, `open` is true, Filter closes,
// Date opens and the dimming layer stays as it is.
void SearchPage::toggleDatePanel()
{
    const bool open = !datePanel_->isOpen();
    morePanel_->setOpen(false);
    datePanel_->setOpen(open);
    animatePanels();
}

void SearchPage::toggleMorePanel()
{
    const bool open = !morePanel_->isOpen();
    datePanel_->setOpen(false);
    morePanel_->setOpen(open);
    animatePanels();
}

void SearchPage::closePanels()
{
    // Whichever child of the page holds the focus loses it, be it the search box or a field in a
    // panel about to close.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    datePanel_->setOpen(false);
    morePanel_->setOpen(false);
    animatePanels();
}

// Call this after setting the panels' open state. The order matters: setShown() raises the layer
// above its siblings when it appears, and placeOverlays() then lifts the panels and the busy mark
// back over it.
void SearchPage::animatePanels()
{
    // `dim_` is declared as a plain QWidget because the layer's class is local to this file. The
    // cast holds since the constructor puts nothing else there.
    static_cast<SearchDimLayer *>(dim_)->setShown(datePanel_->isOpen() || morePanel_->isOpen());
    placeOverlays();
    refreshEntries();
}

void SearchPage::chooseBook()
{
    // An open panel would otherwise remain behind the sheet.
    closePanels();
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    // The sheet starts with the books of the current filter ticked; its answer replaces that list
    // as a whole.
    for (const Book &book : presenter_->filters.books)
        args.initialIds << book.bookId;
    ChooseBookSheet::chooseSeveral(this, args, session_, db_, [this](const QList<Book> &books) {
        presenter_->filters.books = books;
        refreshEntries();
        presenter_->load();
    })->setObjectName(QStringLiteral("searchBookSheet"));
}

void SearchPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.search_title());
    summary_->setTitle(s.search_summary());
    // The constructor gives the box the hint that mentions tags; here it is replaced if tags are
    // switched off.
    search_->setHint(
        UserApiConfigs::isTagEnabled() ? s.search_input_hint_tags() : s.bill_search_hint());
    refreshEntries();
    datePanel_->rebuild();
    morePanel_->rebuild();
    // Rebuilt panels can have another height, so they are placed again.
    placeOverlays();
    if (isStarted()) {
        // The rows' texts are those of the new language: built again from the pages read.
        showRows();
        showResults();
    }
}

void SearchPage::applyTheme()
{
    update();
}

void SearchPage::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken just while a panel is open. The first press closes the panel, and a second
    // one goes on to the base page.
    if (event->key() == Qt::Key_Escape && (datePanel_->isOpen() || morePanel_->isOpen())) {
        closePanels();
        event->accept();
        return;
    }
    BasePage::keyPressEvent(event);
}

bool SearchPage::eventFilter(QObject *watched, QEvent *event)
{
    // The body's children are not in a layout, so its resize is the moment to place them again.
    // The event is still passed on, not swallowed.
    if (watched == host_ && event->type() == QEvent::Resize)
        placeOverlays();
    return BasePage::eventFilter(watched, event);
}

void SearchPage::placeOverlays()
{
    const QRect area = host_->rect();
    content_->setGeometry(area);
    dim_->setGeometry(area);
    datePanel_->placeAt({ 0, 0 }, area.width());
    // The filter panel scrolls inside the body, less its button row.
    morePanel_->setMaxContentHeight(qMax(120, area.height() - 72));
    morePanel_->placeAt({ 0, 0 }, area.width());
    // With that floor the panel can be taller than a low body; it is then cut to the body's
    // height.
    if (morePanel_->height() > area.height())
        morePanel_->resize(area.width(), area.height());
    const QSize busy = busy_->sizeHint();
    busy_->setGeometry(QRect(
        QPoint((area.width() - busy.width()) / 2, (area.height() - busy.height()) / 2), busy));
    // Each raise() puts its widget on top, so the calls run from bottom to top: dimming layer,
    // panels, busy mark. The content is not raised and stays below them all.
    dim_->raise();
    datePanel_->raise();
    morePanel_->raise();
    busy_->raise();
}
