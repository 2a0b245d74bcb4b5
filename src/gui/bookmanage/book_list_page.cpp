/*
 * Shows books as a scrolling grid of tiles and keeps it in step with the presenter's holders. The
 * constructor only builds the widgets; `retranslate` fills in the texts, and `onStart` subscribes
 * to the books and the load state. A new list makes `showBooks` build fresh tiles, and
 * `placeTiles` positions them from the width the layouts gave the grid. Those two methods call
 * each other, and `columns_` is the shared value that ends the exchange. Taps, F5, the bar's
 * buttons and the sheets lead back to the presenter or open other pages.
 */
#include "gui/bookmanage/book_list_page.h"
#include "gui/kit/tab_order.h"

#include "base/book/book_page_args.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/bookmanage/book_list_page_presenter.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/utils/responsive.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"
#include "gui/bookmanage/book_item_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The gap between tiles, and also the margin round the grid. The margins belong to the column
// layout, so `placeTiles` subtracts only the gaps between columns.
constexpr int kSpacing = 12;

// The multi-book guide on the service's documentation site.
const QString kMultiBookGuideUrl = QStringLiteral("https://www.nelvox.example/guide/multibook");

// The grid under the tiles: the page places them; this widget only reports the height they take.
class BookGrid : public QWidget
{
public:
    using QWidget::QWidget;
    // Written by `placeTiles` and read through the size hints, so a change must be followed by
    // `updateGeometry` for the layouts to notice it.
    int contentHeight = 0;
    std::function<void()> onResize;
    // The width hint of 0 leaves the width to the layout; only the height carries information.
    QSize sizeHint() const override { return { 0, contentHeight }; }
    QSize minimumSizeHint() const override { return { 0, contentHeight }; }

protected:
    // The callback may change this widget's minimum height and so cause another resize.
    // `placeTiles` ends that loop by leaving an unchanged height alone.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

// A line in the accent colour that runs `onTap` when clicked.
class LinkLabel : public ThemedLabel
{
public:
    // The style is passed as a function that reads the current theme, not as a fixed value.
    explicit LinkLabel(std::function<void()> onTap)
        : ThemedLabel(QString(),
            [] {
                TextStyle style = AppTheme::current().bodyMedium;
                style.color = AppTheme::current().colorScheme.secondary;
                return style;
            })
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        ThemedLabel::mouseReleaseEvent(event);
        // The release goes to the label that took the press even when the pointer has left it, so
        // dragging off before letting go cancels the tap.
        if (rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

// `presenter_` is built from `session_`, so `session_` has to stay declared before it in the
// class. The presenter is a child of the page and goes with it.
BookListPage::BookListPage(
    UserSession &session, int listType, bool asDialog, Database *db, QWidget *parent)
    : BasePage(parent)
    , listType_(listType)
    , asDialog_(asDialog)
    , db_(db)
    , session_(session)
    , presenter_(new BookListPagePresenter(listType, session_, db, this))
{
    setObjectName(QStringLiteral("BookListPage"));
    QList<QWidget *> actions;
    // Without actions `refresh_` stays null, which is why `onStart` tests it before use.
    if (presenter_->showsActions()) {
        refresh_ = new NXRefreshAppBarButton([this] { reload(true); });
        actions << refresh_
                << NXAppBar::buildSimpleBarAction([this] { showOptions(); },
                       { .icon = Icons::kSettings, .tooltips = S::current().title_help() })
                << NXAppBar::buildSimpleBarAction([this] { showAddSheet(); },
                       { .icon = Icons::kAdd, .tooltips = S::current().title_book_add() });
    }
    scroll_ = new QScrollArea;
    // The content takes the viewport's width, and this is how the grid gets the width its tiles
    // are computed from.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it the tile height,
    // which could in turn make the bar come or go again. Always showing it keeps the width steady.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    // The title is empty here because `retranslate` sets it.
    bar_ = NXAppBar::build(QString(),
        { .actions = actions,
            .backgroundColor = asDialog ? QColor(Qt::transparent) : QColor(),
            .centerTitle = !Responsive::isMobile(windowSizeOf(Navigator::root())),
            .closeIcon = asDialog ? Icons::kClose : QString(),
            .scrollTarget = scroll_,
            .tapScrollToTop = true });

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    auto *grid = new BookGrid;
    // The tiles follow the width the layouts give the grid.
    grid->onResize = [this] { placeTiles(); };
    // Kept as a plain QWidget because `BookGrid` is local to this source file; `placeTiles` casts
    // it back.
    grid_ = grid;
    column->addWidget(grid_);
    // The stretch takes the spare height, so a short grid stays at the top.
    column->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false);

    // The hidden list's placeholder lies over the grid.
    placeholder_ = new QWidget;
    placeholder_->setObjectName(QStringLiteral("hiddenBooksPlaceholder"));
    auto *hint = new QVBoxLayout(placeholder_);
    hint->setAlignment(Qt::AlignCenter);
    hint->setSpacing(kSpacing);
    emptyText_ = new ThemedLabel(QString(), [] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.color = AppTheme::current().hintColor;
        return style;
    });
    emptyText_->setAlignment(Qt::AlignCenter);
    guideText_ = new LinkLabel([this] { openGuide(); });
    guideText_->setAlignment(Qt::AlignCenter);
    guideText_->setCursor(Qt::PointingHandCursor);
    hint->addWidget(emptyText_);
    hint->addWidget(guideText_);
    placeholder_->hide();

    // A failed load with nothing to show: why, and "Retry".
    empty_ = new EmptyListHintWidget;
    empty_->setObjectName(QStringLiteral("bookListEmpty"));
    empty_->hide();

    // Pulled down (or F5), the list comes from the server at once.
    indicator_ = new NXRefreshIndicator(scroll_, [this] { return presenter_->reload(true); });

    auto *body = new QWidget;
    // All three widgets share one cell of this layout and therefore overlap; showing or hiding the
    // hints never moves the grid.
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(indicator_, 0, 0);
    stack->addWidget(placeholder_, 0, 0);
    stack->addWidget(empty_, 0, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(body, 1);
}

BookListPage::~BookListPage() = default;

// Without a context the navigator's root takes its place, both for measuring the window and for
// opening the page. With neither, nothing is created.
void BookListPage::start(QWidget *context, UserSession &session)
{
    QWidget *from = context ? context : Navigator::root();
    if (!from)
        return;
    if (Responsive::isDesktop(windowSizeOf(from)))
        whenDone(showSheet(from, new BookListPage(session, 1, true), { .showAsDialog = true }),
            from, [](const QVariant &) {});
    else
        gotoPage(from, new BookListPage(session, 1));
}

QSize BookListPage::sizeHint() const
{
    // As a dialog the page takes the largest frame the window allows.
    return { 560, 2000 };
}

BasePage::EventMap BookListPage::initEventBus()
{
    // The presenter decides from the event's optional visibility whether this list is concerned.
    // The reload is not forced, unlike the refresh button's.
    return { BookEvents::onRefreshedLocal([this](std::optional<int> visibility) {
        if (presenter_->reloadsOn(visibility))
            reload(false);
    }) };
}

void BookListPage::onStart()
{
    // Both holders lead to `showEmpty`, since what it shows depends on the books as well as on how
    // the load went.
    presenter_->books().watch(this, [this](const std::optional<QList<Book>> &) { showBooks(); });
    presenter_->state().watch(this, [this](const LoadState &state) {
        if (refresh_)
            refresh_->updateRefreshState(state.isLoading());
        showEmpty();
    });
    // The first load starts 250 ms after the page does, and it is not forced.
    Timers::singleShot(250, this, [this] { reload(false); });
}

void BookListPage::onDispose()
{
    // A copy still running has nothing to show any more.
    copying_.close();
}

void BookListPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(listType_ == 0 ? s.title_book_hidden() : s.title_book_manage());
    emptyText_->setText(s.book_hidden_empty());
    guideText_->setText(s.book_hidden_guide());
    // The failure hint is set again as well, along with the texts above.
    showEmpty();
}

// Safe to repeat: it derives both hints from the presenter's present state, so it can run after a
// change of books, load state or language.
void BookListPage::showEmpty()
{
    placeholder_->setVisible(presenter_->showsHiddenPlaceholder());
    // Only a failure is said here: an empty hidden list has its own placeholder, an empty list
    // of shown books shows nothing.
    const EmptyReason reason = presenter_->emptyReason();
    empty_->showReason(reason.kind == EmptyReason::Kind::Failed ? reason : EmptyReason::none(),
        { .onRetry = [this] { indicator_->showAndRefresh(); } });
}

void BookListPage::reload(bool force)
{
    // Nothing is done on completion because the results arrive through the holders watched in
    // `onStart`.
    whenDone(presenter_->reload(force), this, [] {});
}

// Builds the tiles anew instead of updating them. It runs when the list changes, when the column
// count no longer fits the window, and after a choice of columns in the options.
void BookListPage::showBooks()
{
    // A tile that held the keys (the list came again: a book chosen, a sync) gives them to its
    // new self, or to the nearest tile when its book went.
    const auto tileRows = [this] {
        // Keyed by book id, because the widgets themselves do not survive the rebuild and the id
        // is what links an old tile to its successor.
        QHash<qint64, QWidget *> rows;
        for (BookItemWidget *tile : std::as_const(tiles_))
            rows.insert(tile->book().bookId, tile);
        return rows;
    };
    // Must be made while the old tiles still exist, since deleting a tile that has the focus loses
    // it. The matching `restore` comes last, once the new tiles are in place.
    const KeysOnRebuiltRow<qint64> keys(this, tileRows());
    qDeleteAll(tiles_);
    tiles_.clear();
    const std::optional<QList<Book>> &books = presenter_->books().get();
    // No value and an empty list differ: without a value the scroll area is hidden, while an empty
    // list leaves it visible with a grid of height 0.
    scroll_->setVisible(books.has_value());
    showEmpty();
    if (!books)
        return;
    // Set before `placeTiles` runs below. That method compares it with the current shape and would
    // otherwise call back here without end.
    columns_ = presenter_->gridShape(windowSizeOf(this)).columns;
    for (const Book &book : *books) {
        auto *tile = new BookItemWidget(book,
            { .large = columns_ == 1,
                .onClick = [this](const Book &tapped) { onTileClicked(tapped); },
                .onMore =
                    [](const Book &tapped) {
                        openPage(BookDetailPageArgs { .bookId = tapped.bookId });
                    },
                .selected = presenter_->isCurrent(book) },
            session_, grid_);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        tile->show();
        tiles_ << tile;
    }
    // Needed even though the grid reports its resizes: new tiles in a grid of unchanged size would
    // get no position otherwise.
    placeTiles();
    keys.restore(tileRows());
}

// Lays the tiles out row by row and gives the grid the resulting height. With a width of 412, 2
// columns and a ratio of 0.8, a tile is (412 - 12) / 2 = 200 wide and 200 / 0.8 = 250 high. Three
// tiles make 2 rows, so the third sits at y = 262 and the grid is 2 * 250 + 12 = 512 high.
void BookListPage::placeTiles()
{
    auto *grid = static_cast<BookGrid *>(grid_);
    const BookGridShape shape = presenter_->gridShape(windowSizeOf(this));
    // Tiles are built for a certain column count, so another count needs new ones. `showBooks`
    // stores the new count and calls this method again, which then passes this test.
    if (shape.columns != columns_) {
        showBooks(); // the tiles change their corners
        return;
    }
    ratio_ = shape.ratio;
    const int width = grid->width();
    // Kept as a fraction and rounded only per tile, so errors do not add up across a row. For 400
    // and 3 columns it is 125.33: the last tile starts at 275, is 125 wide and ends exactly at
    // 400.
    const double tileWidth = (width - kSpacing * (columns_ - 1)) / double(columns_);
    const int tileHeight = int(std::lround(tileWidth / ratio_));
    for (int i = 0; i < tiles_.size(); ++i) {
        const int row = i / columns_;
        const int col = i % columns_;
        tiles_[i]->setGeometry(int(std::lround(col * (tileWidth + kSpacing))),
            row * (tileHeight + kSpacing), int(std::lround(tileWidth)), tileHeight);
    }
    // Rounds up, so a partly filled last row counts: 5 tiles in 2 columns give (5 + 1) / 2 = 3
    // rows.
    const int rows = int((tiles_.size() + columns_ - 1) / columns_);
    const int height = rows == 0 ? 0 : rows * tileHeight + (rows - 1) * kSpacing;
    // Touching the geometry only on a real change keeps the resize callback from setting off
    // layout passes endlessly.
    if (grid->contentHeight != height) {
        grid->contentHeight = height;
        grid->setMinimumHeight(height);
        grid->updateGeometry();
    }
}

void BookListPage::keyPressEvent(QKeyEvent *event)
{
    // F5 reloads from the server as a pull does.
    if (event->key() == Qt::Key_F5) {
        indicator_->showAndRefresh();
        return;
    }
    BasePage::keyPressEvent(event);
}

// The column count depends on the window size and not on the grid's width, so the grid's own
// resize callback alone would not cover each case.
void BookListPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    // After the layouts have given the grid its new width.
    Timers::singleShot(0, this, [this] { placeTiles(); });
}

void BookListPage::onTileClicked(const Book &book)
{
    // Only a switch closes the page; after another outcome the list stays open.
    if (presenter_->tap(book) == BookListPagePresenter::TapOutcome::Switched)
        closePage();
}

void BookListPage::openGuide()
{
    GotoHandler::openGoto(kMultiBookGuideUrl);
}

void BookListPage::showOptions()
{
    const S &s = S::current();
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("bookListOptions"));
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(s.common_option()));
    layout->addWidget(new NXSimpleDialogOption(s.title_book_hidden(), [this] {
        // On the desktop layout the hidden list is a dialog like this list; the options stay
        // open underneath.
        if (Responsive::isDesktop(windowSizeOf(this)))
            whenDone(
                showSheet(this, new BookListPage(session_, 0, true, db_), { .showAsDialog = true }),
                this, [](const QVariant &) {});
        else
            gotoPage(this, new BookListPage(session_, 0, false, db_));
    }));
    layout->addWidget(new NXSimpleDialogOption(s.title_book_guide(), [this] { openGuide(); }));
    // The choice of columns is offered on the mobile layout only. Segment 0 stands for one column
    // and segment 1 for two, hence the `index + 1` in the handler.
    if (Responsive::isMobile(windowSizeOf(this))) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->addWidget(
            new ThemedLabel(s.title_book_cols(), [] { return AppTheme::current().bodyMedium; }));
        line->addStretch(1);
        auto *control = new NXSlidingSegmentedControl(
            { s.title_book_col_1(), s.title_book_col_2() }, columns_ == 2 ? 1 : 0);
        control->setObjectName(QStringLiteral("bookColumns"));
        // The choice is stored through a static call, not in this page. `showBooks` then picks it
        // up by asking the presenter for the grid's shape.
        connect(control, &NXSlidingSegmentedControl::segmentTapped, this, [this, menu](int index) {
            closeRoute(menu);
            BookListPagePresenter::setPhoneColumns(index + 1);
            showBooks();
        });
        line->addWidget(control);
        layout->addWidget(row);
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    whenDone(showSheet(this, menu, { .showAsDialog = true }), this, [](const QVariant &) {});
}

void BookListPage::showAddSheet()
{
    const S &s = S::current();
    // The callback has to be in `args` before the sheet is created, so it captures this shared
    // holder, which is filled afterwards. The QPointer inside turns null if the sheet is deleted
    // first.
    auto sheet = std::make_shared<QPointer<SimpleOptionListSheet>>();
    SimpleOptionListArgs args;
    args.closeButton = true;
    args.title = s.title_book_add_sheet();
    args.hints = { s.title_book_add_hint(), s.title_book_copy_hint(), s.title_book_join_hint() };
    args.iconUrls = { ServerHostConfig::getResUrl(QStringLiteral("ic_book_new.svg")),
        ServerHostConfig::getResUrl(QStringLiteral("ic_book_copy2.svg")),
        ServerHostConfig::getResUrl(QStringLiteral("ic_book_member2.svg")) };
    // Without its pictures (offline, the local service) a row shows no empty box.
    args.leaveOutFailedIcons = true;
    // The page is held weakly because it may be gone by the time a row is chosen. The sheet is
    // closed in either case, before the next page opens.
    args.onSelected = [page = QPointer(this), sheet](int index, const QString &) {
        if (*sheet)
            closeRoute(sheet->data());
        if (!page)
            return;
        // The numbers follow the order of the option texts given to the sheet below; the hints and
        // icons above use the same order, so all of them must change together.
        switch (index) {
        case 0:
            openPage(BookSubmitArgs {});
            break;
        case 1:
            page->chooseBookToCopy();
            break;
        case 2:
            openPage(JoinBookPageArgs {});
            break;
        default:
            break;
        }
    };
    auto *options = new SimpleOptionListSheet(
        { s.title_book_add(), s.title_book_copy(), s.title_book_join() }, args);
    options->setObjectName(QStringLiteral("bookAddSheet"));
    *sheet = options;
    whenDone(showSheet(this, options), this, [](const QVariant &) {});
}

void BookListPage::chooseBookToCopy()
{
    // The same late-filled holder as in `showAddSheet`.
    auto sheet = std::make_shared<QPointer<ChooseBookSheet>>();
    ChooseBookArgs args;
    args.listType = -1;
    args.singleChoice = true;
    args.preselectId = -2;
    args.title = S::current().title_choose_book_to_copy();
    // The chooser closes before the copy begins, so the loading dialog does not open on top of it.
    args.onChoose = [page = QPointer(this), sheet](const Book &book) {
        if (*sheet)
            closeRoute(sheet->data());
        if (page)
            page->copyBook(book.bookId);
    };
    auto *chooser = new ChooseBookSheet(args, session_, db_);
    chooser->setObjectName(QStringLiteral("copyBookSheet"));
    *sheet = chooser;
    whenDone(showSheet(this, chooser), this, [](const QVariant &) {});
}

void BookListPage::copyBook(qint64 bookId)
{
    // A tap outside does not dismiss this dialog. The handle is kept as a member so that success,
    // failure and `onDispose` can each close it.
    copying_ = showLoadingDialog(this, {}, /*cancelOnTouchOutSide=*/false);
    whenDone(
        presenter_->copy(bookId), this,
        [this](const std::optional<Book> &copy) {
            copying_.close();
            // A copy can finish without yielding a book; the list is then left as it is.
            if (copy)
                presenter_->addCopied(*copy);
        },
        [this](const TaskFailure &failure) {
            copying_.close();
            qDebug() << "book copy failed:" << failure.message;
        });
}
