/*
 * Shows the currencies with their prices, a search and a switch per row, and keeps the view in
 * step with CurrencyManagePresenter. The presenter's currencies, found and load state are watched
 * from onStart; a change updates the lists or the hint, and showRows hands the result to the list
 * view. fullList_ holds the currencies as delivered and shownList_ those on screen, either the
 * full list or a search result, so a changed mark has to reach both. The constructor builds the
 * widgets without their texts, which retranslate fills in. Refreshes from the button, the pull and
 * the hint go through startRefresh.
 */
#include "gui/currency/currency_manage_page.h"

#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/currency/base_currency_widget.h"
#include "gui/currency/currency_manage_item_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/option_item.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPromise>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

CurrencyManagePage::CurrencyManagePage(
    UserSession &session, Database *db, bool asDialog, QWidget *parent)
    : BasePage(parent)
    , asDialog_(asDialog)
    , presenter_(new CurrencyManagePresenter(session, db, this))
{
    refresh_ = new NXRefreshAppBarButton([this] { whenDone(startRefresh(), this, [] {}); });
    help_ = NXAppBar::buildSimpleBarAction(
        [] { GotoHandler::openGoto(helpUrl()); }, { .icon = Icons::kHelp });
    // Created before the bar and the indicator because both take it: the bar as its scroll target,
    // the indicator as the content that it brings into the page's layout.
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page paints its backdrop itself (see paintEvent).
    scroll_->viewport()->setAutoFillBackground(false);
    bar_ = NXAppBar::build(QString(),
        { .actions = { refresh_, help_ },
            // In a dialog the frame's rounded top shows through the bar.
            .backgroundColor = asDialog ? QColor(Qt::transparent) : QColor(),
            .centerTitle = true,
            .closeIcon = asDialog ? Icons::kClose : QString(),
            .scrollTarget = scroll_,
            .tapScrollToTop = true });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(Dimens::getContentPaddingH(), 12, Dimens::getContentPaddingH(), 24);
    column->setSpacing(0);

    base_ = new BaseCurrencyWidget(true, session, std::nullopt, nullptr, db);
    column->addWidget(base_);

    // The builder sets groupTitle_ and groupHint_, which retranslate uses without a null check, so
    // it has to run before the first retranslate.
    auto *group = new OptionGroup(QString(), [this] {
        auto *texts = new QWidget;
        auto *lines = new QVBoxLayout(texts);
        lines->setContentsMargins(0, 4, 0, 4);
        lines->setSpacing(2);
        groupTitle_ = new ThemedLabel(QString(), [] {
            TextStyle style = AppTheme::current().bodyMedium;
            style.weight = QFont::Bold;
            return style;
        });
        groupHint_ = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
        groupHint_->setWordWrap(true);
        lines->addWidget(groupTitle_);
        lines->addWidget(groupHint_);
        return texts;
    });
    column->addWidget(group);
    column->addWidget(divideWidget(new QWidget, true, true));

    search_ = new SearchWidgetInList(
        QString(), [this](const QString &text) { doSearch(text); }, QString(),
        QMargins(12, 8, 12, 8));
    search_->field()->setClearButtonEnabled(false);
    auto *searchCard = new CardFrame(buildCardBg({ .cornerSize = 0 }));
    auto *searchLayout = new QVBoxLayout(searchCard);
    searchLayout->setContentsMargins(4, 0, 4, 0);
    searchLayout->addWidget(search_);
    column->addWidget(divideWidget(searchCard));

    list_ = new CurrencyManageListView([this](int index) { toggleSelected(index); });
    column->addWidget(list_);
    empty_ = new EmptyListHintWidget(QString(), QString(), EmptyListHintWidget::kDefaultImage, 96);
    empty_->setObjectName(QStringLiteral("currencyEmpty"));
    empty_->hide();
    column->addWidget(empty_);
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on

    indicator_ = new NXRefreshIndicator(scroll_, [this] { return startRefresh(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(indicator_, 1);
}

CurrencyManagePage::~CurrencyManagePage() = default;

QSize CurrencyManagePage::sizeHint() const
{
    // As a dialog the page takes the largest frame the window allows.
    return { 560, 2000 };
}

void CurrencyManagePage::show(QWidget *context, UserSession &session, Database *db)
{
    // Without a context the navigator's root stands in; with neither, nothing opens.
    QWidget *from = context ? context : Navigator::root();
    if (!from)
        return;
    // The form is chosen once, from the window's size at this moment: the page is told through
    // asDialog and does not switch when the window is resized later.
    if (Responsive::isDesktop(windowSizeOf(from)))
        whenDone(
            showSheet(from, new CurrencyManagePage(session, db, true), { .showAsDialog = true }),
            from, [](const QVariant &) {});
    else
        gotoPage(from, new CurrencyManagePage(session, db));
}

QString CurrencyManagePage::helpUrl()
{
    return GotoHandler::kDocsHost + QStringLiteral("/multiple_currency.html");
}

void CurrencyManagePage::paintEvent(QPaintEvent *event)
{
    if (!asDialog_) {
        BasePage::paintEvent(event);
        return;
    }
    // Below the bar, inside the dialog's rounded bottom corners: the canvas, or in the dark
    // theme (whose canvas is as black as the dimmed window behind) the dialog's own colour.
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // QRect::bottom() is the last pixel row inside the bar, hence the 1: a bar 56 high at the top
    // has bottom 55, so the body starts at 56 and is 56 shorter than the page.
    const QRectF body(
        0, bar_->geometry().bottom() + 1, width(), height() - bar_->geometry().bottom() - 1);
    p.fillPath(
        roundedPath(body, buildRoundCorner({ .onlyBottom = true, .size = Dimens::kRadiusLarge })),
        theme.isDark() ? theme.dialogBackground : theme.canvasColor);
}

void CurrencyManagePage::onStart()
{
    // The code is part of both the prices and the unit texts, so a new base currency needs new
    // prices and new rows.
    baseCurrencyProvider().watch(baseCurrencyUserKey(), this, [this](const QString &code) {
        baseCode_ = code;
        rebuildPrices();
        showRows();
    });
    presenter_->currencies.watch(this, [this](const QList<Currency> &list) { showList(list); });
    presenter_->found.watch(
        this, [this](const std::optional<QList<Currency>> &found) { showFound(found); });
    // The rows do not depend on the load state, only the hint for an empty list does.
    presenter_->loadState().watch(this, [this](const LoadState &) { showEmpty(); });
    // After the first frame, as a pull would.
    QTimer::singleShot(0, this, [this] { indicator_->showAndRefresh(); });
}

void CurrencyManagePage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.currency_manage_title());
    help_->setToolTip(s.common_help());
    groupTitle_->setText(s.currency_list());
    groupHint_->setText(s.currency_list_switch_hint());
    search_->setHint(s.common_search());
    showEmpty();
}

QCoro::Task<> CurrencyManagePage::startRefresh()
{
    if (refresh_)
        refresh_->startRefresh();
    // Read before the flag is cleared: the first call passes false, later ones pass true.
    const bool force = !firstLoad_;
    firstLoad_ = false;
    // The indicator awaits a task, the presenter reports through its load state: the task ends,
    // and the button stops, when the refresh has ended (a first refresh that fetches ends with
    // the fetch), or, the page going first, when the promise is dropped.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> ended = promise->future();
    promise->start();
    // Stops the button, then finishes the promise, which lets the awaiting task go on. refresh_ is
    // a QPointer, so a button already destroyed is skipped.
    const auto end = [this, promise] {
        if (refresh_)
            refresh_->stopRefresh();
        promise->finish();
    };
    presenter_->refresh(force);
    // A refresh that needed no fetch may have ended by now and send no further change, so waiting
    // for the signal could last forever.
    if (!presenter_->loadState().get().isLoading()) {
        end();
    } else {
        // Serves as the receiver of the connection: deleting it ends this one wait without
        // touching other connections to the load state, and as a child of the page it goes with
        // the page.
        auto *watch = new QObject(this);
        connect(&presenter_->loadState(), &StateHolderBase::changed, watch, [this, end, watch] {
            if (presenter_->loadState().get().isLoading())
                return;
            end();
            watch->deleteLater();
        });
    }
    co_await ended;
}

void CurrencyManagePage::showList(const QList<Currency> &list)
{
    fullList_ = list;
    shownList_ = list;
    searchShown_ = false;
    presenter_->endSearch();
    rebuildPrices();
    showRows();
}

void CurrencyManagePage::showFound(const std::optional<QList<Currency>> &found)
{
    // An empty optional means that there is no search result, so both lists stay as they are. An
    // empty list inside the optional is a result, and is shown as one.
    if (!found)
        return;
    shownList_ = *found;
    searchShown_ = true;
    showRows();
}

void CurrencyManagePage::doSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        searchText_ = trimmed;
        presenter_->search(trimmed);
        return;
    }
    presenter_->endSearch();
    shownList_ = fullList_;
    searchShown_ = false;
    showRows();
}

void CurrencyManagePage::toggleSelected(int index)
{
    if (index < 0 || index >= shownList_.size())
        return;
    // Writes the mark into both lists and shows the rows again; called first with the new value,
    // and once more with the old one if saving fails.
    const auto mark = [this, index](qint64 iscommon) {
        Currency &currency = shownList_[index];
        currency.iscommon = iscommon;
        // The full list holds its own copy of the row (shown again when the search ends).
        for (Currency &full : fullList_) {
            // Matched by code, not by index: row 0 of a search result can be row 12 of the full
            // list.
            if (full.symbol == currency.symbol)
                full.iscommon = iscommon;
        }
        showRows();
    };
    // Kept as the raw number, so that undoing restores exactly this value. Anything but kCommon
    // counts as off and is flipped to on.
    const qint64 before = shownList_[index].iscommon;
    Currency flipped = shownList_[index];
    flipped.setSelected(before != Currency::kCommon);
    mark(flipped.iscommon);
    // A mark the settings could not keep shows as it was (the presenter said why).
    if (!presenter_->saveSelection(flipped))
        mark(before);
}

double CurrencyManagePage::priceOf(const QString &code) const
{
    return presenter_->priceOf(code);
}

void CurrencyManagePage::rebuildPrices()
{
    // Built from the full list, not the shown one, so that rows hidden by a search have their
    // price when they return.
    presenter_->setPrices(fullList_, baseCode_);
}

void CurrencyManagePage::showRows()
{
    // The view calls this function while painting, so each paint reads the prices the presenter
    // holds at that time.
    list_->setRows(
        shownList_, [this](const Currency &c) { return priceOf(c.symbol); }, baseCode_);
    showEmpty();
}

// Works out the hint afresh from the session, the load state, the rows and whether they come from
// a search, so shownList_ and searchShown_ must be set before the call.
void CurrencyManagePage::showEmpty()
{
    if (!empty_)
        return;
    const S &s = S::current();
    const auto reload = [this] { whenDone(startRefresh(), this, [] {}); };
    empty_->showReason(CurrencyManagePresenter::emptyReasonOf(presenter_->session(),
                           presenter_->loadState().get(), !shownList_.isEmpty(), searchShown_),
        {
            .noMatchHint = s.currency_search_no_result_hint(),
            .noMatchTitle = s.currency_search_no_result_prefix() + searchText_
                + s.currency_search_no_result_suffix(),
            .nothingAction = s.common_refresh(),
            .nothingHint = s.currency_list_empty_hint(),
            .nothingTitle = s.currency_list_empty_title(),
            .onNothingAction = reload,
            .onRetry = reload,
            .onSignIn =
                [this] {
                    // Over a dialog the sign-in page would open behind it.
                    if (asDialog_)
                        closePage();
                    openPage(LoginPageArgs {});
                },
            .signedOutHint = s.currency_list_not_login_hint(),
            .signedOutTitle = s.currency_list_not_login_title(),
        });
}
