#include "gui/home/desktop_home.h"

#include "base/bill/submit_bill_args.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/check_month.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/search/search_page_args.h"
#include "base/statistics/bill_stat_args.h"
#include "base/texts/record_texts.h"
#include "base/utils/part_queue.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"
#include "gui/account/login_tips_row.h"
#include "gui/account/login_tips_widget.h"
#include "gui/home/dashboard_cards.h"
#include "gui/home/home_slots.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/book_cover_picture.h"
#include "gui/kit/buttons.h"
#include "gui/kit/first_paint.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/tab_order.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kCoverSide = 28;
constexpr double kCoverRadius = 6;

// `options` with the user and current book of `session` where they name none.
HomePageForPC::Options withSession(HomePageForPC::Options options, UserSession &session)
{
    if (!options.context)
        options.context = [&session] {
            const std::optional<User> user = session.user();
            return HomeLoadContext { session.userId(), session.currentBook(),
                user ? user->name : QString() };
        };
    return options;
}

// The search box of the desktop home's app bar: a rounded box on the page colour with the
// search icon and "Search", opening the search page; compact, the icon alone in a round box.
class DesktopSearchBox : public QWidget
{
public:
    explicit DesktopSearchBox(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setCompact(false);
    }

    static constexpr int kWideWidth = 200;
    static constexpr int kHeight = 34;

    bool compact() const { return compact_; }
    void setCompact(bool compact)
    {
        compact_ = compact;
        setFixedSize(compact ? kHeight : kWideWidth, kHeight);
        setToolTip(compact ? S::current().common_search() : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.canvasColor);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        if (hasKeyboardFocus(this))
            paintFocusOutline(p, QRectF(rect()), height() / 2.0);
        if (compact_) {
            Icons::paint(&p, QRectF(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16), Icons::kSearch,
                theme.hintColor);
            return;
        }
        Icons::paint(&p, QRectF(12, height() / 2.0 - 8, 16, 16), Icons::kSearch, theme.hintColor);
        p.setFont(theme.bodySmall.font());
        p.setPen(theme.hintColor);
        p.drawText(QRectF(36, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft,
            S::current().common_search());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            openPage(SearchPageArgs {});
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isPressKey(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        openPage(SearchPageArgs {});
    }

private:
    bool compact_ = false;
};

} // namespace

BookEntryForPC::BookEntryForPC(std::function<std::optional<Book>()> book, QWidget *parent)
    : QWidget(parent)
    , book_(std::move(book))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    initState();
    refresh();
}

BookEntryForPC::~BookEntryForPC()
{
    dispose();
}

BaseState::EventMap BookEntryForPC::initEventBus()
{
    return {
        BookEvents::onSubmitted([this](const Book &book) {
            const std::optional<Book> current = book_();
            if (current && book.bookId == current->bookId)
                refresh();
        }),
        AccountEvents::onChanged([this] { refresh(); }),
    };
}

void BookEntryForPC::refresh()
{
    const std::optional<Book> book = book_();
    name_ = book ? RecordTexts::bookName(*book) : QString();
    const QString address = book && !book->isPureCover()
        ? book->getCover(ServerHostConfig::getResUrl(QString()))
        : QString();
    if (address != coverAddress_) {
        coverAddress_ = address;
        cover_ = QImage();
        ownCover_ = false;
        requested_.clear();
    }
    setVisible(book.has_value());
    updateGeometry();
    update();
}

QSize BookEntryForPC::coverPixels() const
{
    const int side = qCeil(kCoverSide * devicePixelRatioF());
    return { side, side };
}

void BookEntryForPC::loadCover()
{
    if (coverAddress_.isEmpty())
        return;
    const QString address = coverAddress_;
    const QSize pixels = coverPixels();
    // The default cover until (and unless) the book's own picture is there.
    cover_ = BookCoverPicture::filled(address, pixels, &ownCover_);
    update();
    NetworkImageCache::instance().requestFilled(
        address, pixels, this, [this, address, pixels](const QImage &image) {
            // A picture for another book or size that arrives late is not drawn.
            if (address != coverAddress_ || pixels != coverPixels() || image.isNull())
                return;
            cover_ = image;
            ownCover_ = true;
            update();
        });
}

void BookEntryForPC::click()
{
    if (book_())
        openPage(BookListPageArgs {});
}

QFont BookEntryForPC::nameFont()
{
    TextStyle name = AppTheme::current().titleMedium;
    name.weight = QFont::Bold;
    return name.font();
}

QRectF BookEntryForPC::nameRect() const
{
    // Between the cover (8 + 28 + 8 from the left) and the arrow (2 + 18 + 12 at the right).
    const double left = 8 + kCoverSide + 8;
    return { left, 4, std::max(0.0, width() - left - (2 + 18 + 12)), height() - 8.0 };
}

QString BookEntryForPC::shownName() const
{
    return QFontMetrics(nameFont())
        .elidedText(name_, Qt::ElideRight, int(std::floor(nameRect().width())));
}

QSize BookEntryForPC::sizeHint() const
{
    // The bold name as painted, rounded up: a rounded-down advance would cut its last letters.
    const int name = qCeil(QFontMetricsF(nameFont()).horizontalAdvance(name_)) + 1;
    return { 8 + kCoverSide + 8 + name + 2 + 18 + 12, 44 };
}

void BookEntryForPC::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF chip = QRectF(rect()).adjusted(0, 4, 0, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.cardColor);
    p.drawRoundedRect(chip, chip.height() / 2.0, chip.height() / 2.0);
    const QRectF cover(
        chip.left() + 8, chip.center().y() - kCoverSide / 2.0, kCoverSide, kCoverSide);
    if (!coverAddress_.isEmpty()) {
        // The picture is asked for a part after this frame (not in the same turn of the event
        // loop, which at start-up also draws the whole window); a new screen's ratio asks again.
        const QString wanted
            = coverAddress_ + QLatin1Char('@') + QString::number(coverPixels().width());
        if (requested_ != wanted) {
            requested_ = wanted;
            Timers::singleShot(Timers::kNextPartMs, this, [this] { loadCover(); });
        }
    }
    if (!cover_.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(cover, kCoverRadius, kCoverRadius);
        p.save();
        p.setClipPath(clip);
        p.drawImage(cover, cover_);
        p.restore();
    } else {
        // A plain cover (or, for a first frame, a picture cover not asked for yet).
        p.setBrush(theme.isDark() ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0));
        p.drawRoundedRect(cover, kCoverRadius, kCoverRadius);
    }
    p.setFont(nameFont());
    p.setPen(theme.titleMedium.color);
    const QRectF text = nameRect();
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shownName());
    Icons::paint(&p, QRectF(text.right() + 2, chip.center().y() - 9, 18, 18), Icons::kChevronDown,
        theme.hintColor);
    if (hasKeyboardFocus(this))
        paintFocusOutline(p, chip, chip.height() / 2.0);
}

void BookEntryForPC::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    click();
}

void BookEntryForPC::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

HomePageForPC::HomePageForPC(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Options options,
    UserSession &session, QWidget *parent)
    : BasePage(parent)
    , homeTime_(homeTime)
    , session_(session)
    , options_(withSession(std::move(options), session))
    , state_(new DesktopHomeState(homeTime, syncer, options_.db, options_.context, this))
    , parts_(new PartQueue(this))
    , bar_(nullptr)
    , book_(new BookEntryForPC([this]() -> std::optional<Book> {
        if (!signedIn())
            return std::nullopt;
        return options_.context().book;
    }))
    , search_(new DesktopSearchBox)
    , refresh_(new NXRefreshAppBarButton([this] { onRefresh(); }))
    , stat_(NXAppBar::buildSimpleBarAction([this] { openStatistics(); }, { .icon = Icons::kChart }))
    , newBill_(new NXButtonCommon(
          QString(), [this] { onNewBill(); }, Icons::kAdd))
    , body_(new QWidget(this))
    , bodyLayout_(new QHBoxLayout(body_))
{
    // It takes the keys when it opens or is clicked (its keys reach it), but is no Tab stop:
    // it draws no mark of its own.
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bookBox = new QWidget;
    auto *bookLayout = new QHBoxLayout(bookBox);
    bookLayout->setContentsMargins(12, 0, 12, 0);
    bookLayout->addWidget(book_);
    bookLayout->addStretch(1);
    auto *newBillBox = new QWidget;
    auto *newBillLayout = new QHBoxLayout(newBillBox);
    newBillLayout->setContentsMargins(4, 0, 16, 0);
    newBillLayout->addWidget(newBill_);
    bar_ = NXAppBar::build(QString(),
        { .actions = { search_, refresh_, stat_, newBillBox },
            .automaticallyImplyLeading = false,
            .onTap = [this] { scrollDesktopBillListToTop(billList_); },
            .titleWidget = bookBox });
    layout->addWidget(bar_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    layout->addWidget(body_, 1);
}

void HomePageForPC::orderTabStops()
{
    QWidget *column = bodyLayout_->count() > 0 ? bodyLayout_->itemAt(0)->widget() : nullptr;
    orderTabStopsAsShown({ bar_, column, billList_ });
}

void HomePageForPC::showEvent(QShowEvent *event)
{
    BasePage::showEvent(event);
    // In a window where nothing holds the keys yet (the home at start) the page takes them, so
    // that the first Tab starts at its top.
    takeKeysIfNobodyHas(this);
}

bool HomePageForPC::focusNextPrevChild(bool next)
{
    orderTabStops();
    return BasePage::focusNextPrevChild(next);
}

bool HomePageForPC::signedIn() const
{
    return options_.signedIn ? options_.signedIn() : session_.signedIn();
}

void HomePageForPC::onStart()
{
    state_->start();
    buildBody();
    state_->data().watch(this, [this](const HomePageDataList &) {
        buildBody();
        refreshBar();
    });
    state_->pageVersion.watch(this, [this](int) {
        buildBody();
        refreshBar();
    });
    state_->bookVersion.watch(this, [this](int) {
        book_->refresh();
        buildBody();
        refreshBar();
    });
    state_->loader().loaded.watch(this, [this](bool) {
        buildBody();
        showLoading();
    });
    // The page is first drawn in its loading look; once that frame is on the screen (and the
    // event loop has rested): the first reload (and a synchronisation when due), whose read runs
    // on the loader's thread, then the budgets, whose local set is read and drawn here while the
    // bills are read there.
    afterFirstPaint(bar_, this, [this] {
        firstFrameShown_ = true;
        state_->onFirstFrame();
        if (dashboard_)
            dashboard_->loadBudget();
    });
}

void HomePageForPC::showLoading()
{
    const bool loading = !state_->loader().loaded.get();
    if (dashboard_)
        dashboard_->setLoading(loading);
    setDesktopBillListLoading(billList_, loading);
}

void HomePageForPC::onDispose()
{
    state_->dispose();
}

void HomePageForPC::buildBody()
{
    const bool signedIn = this->signedIn();
    // Signed out, only data read for nobody signed in count (not a user's who has just left).
    const HomePageDataLoader &loader = state_->loader();
    const DesktopHomeBody body = DesktopHomeState::bodyOf(
        signedIn, state_->data().get(), loader.loaded.get() && loader.shownUserId().isEmpty());
    if (column_ && body == shownBody_)
        return;
    // The bill list stays while only the column beside it changes (a signed-out user's first
    // bill); a sign-in or a sign-out makes both anew.
    const bool keepList = billList_ && listSignedIn_ == signedIn;
    const auto drop = [this](QWidget *widget) {
        if (!widget)
            return;
        bodyLayout_->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    };
    drop(column_);
    if (!keepList) {
        drop(billList_);
        billList_ = nullptr;
    }
    dashboard_ = nullptr;
    login_ = nullptr;
    loginHint_ = nullptr;
    shownBody_ = body;
    if (body == DesktopHomeBody::SignInCard) {
        // The sign-in prompt in the dashboard's place (scrolling on short windows), beside the
        // list of the bills kept on this computer, so they stay in sight until a sign-in.
        auto *scroll = new QScrollArea(body_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto *column = new QWidget;
        column->setAutoFillBackground(false);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(16, 24, 16, 24);
        auto *card = new LoginTipsWidget;
        columnLayout->addWidget(card);
        columnLayout->addStretch(1);
        scroll->setWidget(column);
        column_ = scroll;
        login_ = card;
    } else {
        dashboard_ = new MainDashBoardPage(state_->data(), homeTime_, session_,
            options_.pieStatistics, options_.db, options_.context, body_, &state_->loader().models);
        dashboard_->setPartQueue(parts_);
        column_ = dashboard_;
        if (body == DesktopHomeBody::SignInHintOverDashboard) {
            // Signed out with bills kept on this computer: their figures, under the one-line
            // sign-in hint (as the phone list shows them).
            auto *column = new QWidget(body_);
            auto *columnLayout = new QVBoxLayout(column);
            columnLayout->setContentsMargins(0, 0, 0, 0);
            columnLayout->setSpacing(0);
            auto *hint = buildLoginTips();
            auto *hintBox = new QWidget;
            auto *hintLayout = new QVBoxLayout(hintBox);
            hintLayout->setContentsMargins(12, 8, 12, 0);
            hintLayout->addWidget(hint);
            columnLayout->addWidget(hintBox);
            columnLayout->addWidget(dashboard_, 1);
            column_ = column;
            loginHint_ = hint;
        }
        // A dashboard made after the first frame (on a sign-in) loads its budget card now: the
        // load of the first frame is over, and the card's switch may have turned on before the
        // card was made, so no change of it will come to load the card.
        if (firstFrameShown_)
            dashboard_->loadBudget();
    }
    bodyLayout_->insertWidget(0, column_, 5);
    // Shown now, in the frame of the change that made it (a layout would show it a turn later).
    column_->show();
    if (!billList_) {
        billList_ = makeDesktopBillList(state_->data(), body_, session_, parts_);
        bodyLayout_->addWidget(billList_, 3);
        listSignedIn_ = signedIn;
    }
    showLoading();
}

void HomePageForPC::refreshBar()
{
    const bool signedIn = this->signedIn();
    book_->refresh();
    refresh_->setVisible(DesktopHomeState::refreshButtonVisible(signedIn));
    newBill_->setVisible(DesktopHomeState::newBillButtonVisible(signedIn, state_->data().get()));
    fitSearch();
}

bool HomePageForPC::searchIsCompact() const
{
    return static_cast<DesktopSearchBox *>(search_)->compact();
}

void HomePageForPC::fitSearch()
{
    // The book's name keeps its whole width beside the actions (the bar's edges and gap, 12 on
    // each side of the book entry): where the wide search box would leave it less, the box
    // shows its icon alone.
    int others = 0;
    for (QWidget *action : { static_cast<QWidget *>(refresh_), stat_, newBill_->parentWidget() }) {
        if (!action->isHidden())
            others += action->sizeHint().width();
    }
    const int title = book_->isHidden() ? 0 : book_->sizeHint().width() + 24;
    const int room = width() - 2 * 4 - 4 - others - title;
    auto *search = static_cast<DesktopSearchBox *>(search_);
    const bool compact = room < DesktopSearchBox::kWideWidth;
    if (search->compact() != compact)
        search->setCompact(compact);
}

void HomePageForPC::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    fitSearch();
}

void HomePageForPC::onNewBill()
{
    if (!DesktopHomeState::takeNewBillTip()) {
        openPage(SubmitBillArgs {});
        return;
    }
    // The first tap only says why the editor starts on today, not on the calendar's day (and how
    // to record on a chosen day); the next tap opens the editor.
    const S &s = S::current();
    whenDone(
        showDialogReact(this, s.common_tips(),
            s.pc_home_add_new_date_tips() + QStringLiteral("\n\n") + s.pc_home_add_new_date_tips2(),
            { .confirmText = s.common_i_see(), .withCancel = false }),
        this, [](bool) {});
}

void HomePageForPC::onRefresh()
{
    refresh_->startRefresh();
    whenDone(
        state_->autoRefresh(true, true), this, [this](bool) { refresh_->stopRefresh(); },
        [this](const TaskFailure &) { refresh_->stopRefresh(); });
}

void HomePageForPC::openStatistics()
{
    const DateFilter period = homeTime_.get();
    openPage(BillStatArgs { .year = period.year(), .month = period.month() });
}

void HomePageForPC::retranslate()
{
    const S &s = S::current();
    newBill_->setText(s.add_new_bill());
    stat_->setToolTip(s.statistics_title());
    auto *search = static_cast<DesktopSearchBox *>(search_);
    search->setCompact(search->compact()); // its tooltip in the new language
    fitSearch();
}

void HomePageForPC::applyTheme()
{
    search_->update();
    book_->update();
}

void HomePageForPC::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        onRefresh();
        return;
    }
    BasePage::keyPressEvent(event);
}
