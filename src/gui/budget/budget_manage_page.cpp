/*
 * Shows and edits the budgets of one period and asks before unsaved edits are dropped. The
 * presenter holds the budgets and their state; onStart watches its status, and showStatus turns
 * each status into the visible page, the buttons and the Save bar, rebuilding the list when the
 * revision has moved. Taps on rows open dialogs that hand the typed text to the presenter, whose
 * result decides whether the dialog closes. Dialogs and coroutines can outlast the page, so their
 * callbacks reach it through a QPointer and test it first.
 */
#include "gui/budget/budget_manage_page.h"
#include "gui/kit/tab_order.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/records/filter/book_filter.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/when_done.h"
#include "gui/budget/budget_dashboard_views.h"
#include "gui/budget/budget_kept_out_sheet.h"
#include "gui/budget/budget_views.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decoration.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/lazy_load_empty_page.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/page_guide.h"
#include "gui/kit/process_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/pickers/date_picker_title_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

// The category header: "Category Budgets", the summed limits or the hint, and a plus; a tap
// adds a category budget. It is the top of the card whose bottom is the last category row.
class BudgetCategoryHeader : public QWidget
{
public:
    // Reads the set here and keeps nothing of it: rebuild makes a new header when the budgets
    // change.
    BudgetCategoryHeader(const BudgetSetV2 &set, bool roundBottom, std::function<void()> onTap)
        : onTap_(std::move(onTap))
        , roundBottom_(roundBottom)
    {
        guardOwnDoubleClicks(this);
        const S &s = S::current();
        auto *text = new QVBoxLayout;
        text->setSpacing(4);
        text->addWidget(new BudgetTitleWidget(s.budget_category(), this));
        auto *line = new QLabel(this);
        line->setTextFormat(Qt::PlainText);
        // The sum appears from two budgets on; a set holding just the whole-book budget keeps the
        // hint.
        line->setText(set.budgets().size() > 1
                ? s.total() + s.common_label_colon() + budgetMoneyText(set.getTotalCateLimit())
                : s.budget_category_empty_tips());
        TextStyle hint = AppTheme::current().bodySmall;
        hint.color = AppTheme::current().hintColor;
        styleText(line, hint);
        text->addWidget(line);
        auto *plus = new ThemedGlyph(
            Icons::kAdd, 22, [] { return AppTheme::current().bodyMedium.color; }, this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->addLayout(text, 1);
        row->addWidget(plus, 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing); // the divider is a fraction of a pixel high
        // With rows below, the top alone is rounded and a divider closes the header; without rows
        // the header is the whole card.
        buildCardBg({ .bgColor = AppTheme::current().cardColor,
                        .cornerSize = 12,
                        .onlyTop = !roundBottom_ })
            .paint(&p, rect());
        if (!roundBottom_)
            p.fillRect(QRectF(0, height() - 0.75, width(), 0.75), AppTheme::current().dividerColor);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // onTap_ is called without a test, so whoever builds the header must give it an action.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
    bool roundBottom_;
};

// The card behind the category rows, its bottom rounded under the last row.
class BudgetRowsCard : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        buildCardBg(
            { .bgColor = AppTheme::current().cardColor, .cornerSize = 12, .onlyBottom = true })
            .paint(&p, rect());
    }
};

// The answers to the question before leaving with unsaved changes (the dialog route's result).
enum LeaveChoice { kStay = 0, kDiscard = 1, kSave = 2 };

// "Your budget changes have not been saved...": Cancel, Discard and Save in one row, each
// button at least as wide as its text. Cancel, a tap outside and Escape stay; Enter presses the
// focused button, Save as the dialog opens.
QWidget *buildUnsavedChangesDialog()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new ThemedLabel(s.common_tips(), [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.weight = QFont::Bold;
        return style;
    });
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(12);
    auto *message
        = new ThemedLabel(s.budget_unsaved_leave(), [] { return AppTheme::current().bodyMedium; });
    message->setWordWrap(true);
    // Lets the wrapped text shrink with the dialog instead of holding it at the text's own width.
    message->setMinimumWidth(1);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    column->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Gets no handler in this function, unlike the two buttons below: staying needs no result,
    // since askToLeave reads a missing one as kStay.
    DialogButton *cancel = NXDialogReact::buildCancelButton();
    auto *discard = new DialogButton(s.budget_unsaved_discard(),
        withOpacity(theme.colorScheme.error, 0.1), theme.colorScheme.error, {});
    auto *save = new DialogButton(s.common_save(), QColor(), QColor(), {});
    // The choice travels as an int through closeRoute and arrives as the QVariant that askToLeave
    // waits for.
    QObject::connect(discard, &QAbstractButton::clicked, discard,
        [discard] { closeRoute(discard, int(kDiscard)); });
    QObject::connect(
        save, &QAbstractButton::clicked, save, [save] { closeRoute(save, int(kSave)); });
    for (DialogButton *button : { cancel, discard, save }) {
        button->setMinimumWidth(button->sizeHint().width());
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    return new NXDialogReact({ .child = content, .childFocus = save });
}

// Save, Discard or Cancel for the page's unsaved changes; true when the page may go.
QCoro::Task<bool> askToLeave(QPointer<BudgetManagePage> page)
{
    // The page may be destroyed during either wait. `page` is taken by value, so the QPointer
    // lives in the coroutine's frame, and it is tested after each co_await.
    const QVariant choice
        = co_await showSheet(page, buildUnsavedChangesDialog(), { .showAsDialog = true });
    if (!page)
        co_return false;
    // A dialog closed without an answer gives an invalid value, which counts as staying.
    const int chosen = choice.isValid() ? choice.toInt() : kStay;
    if (chosen == kDiscard)
        co_return true;
    if (chosen != kSave)
        co_return false;
    if (!page->presenter()->status.get().changed())
        co_return true; // saved meanwhile by a save already under way
    // The page goes only once the server took the changes; a refused save keeps it, with the
    // request layer's message and the Save bar.
    auto promise = std::make_shared<QPromise<void>>();
    // Taken before the save starts, so that its end is seen however soon it comes.
    QFuture<void> ended = promise->future();
    promise->start();
    // The callback tells that the save ended, not whether it worked; the outcome is read from
    // changed() below.
    page->presenter()->save([promise] { promise->finish(); });
    co_await ended;
    // Changes still there after the save keep the page open, and a page destroyed meanwhile also
    // yields false.
    co_return page && !page->presenter()->status.get().changed();
}

// Turns a future into the task the refresh indicator awaits. The future is taken by value, which
// keeps it in the coroutine's frame and lets the wait go on without touching the page.
QCoro::Task<> awaitEnd(QFuture<void> ended)
{
    co_await ended;
}

} // namespace

// presenter_ has to be initialised before titleSwitch_, books_ and periodBar_, which read its
// status or context, and refresh_, help_ and titleSwitch_ before bar_, which takes them. What
// counts for this is the order of the declarations in the class, not the order of this list.
BudgetManagePage::BudgetManagePage(UserSession &session, std::optional<DateFilter> period,
    Database *db, std::function<HomeLoadContext()> context, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , presenter_(new BudgetManagePresenter(period, session, db,
          context ? std::move(context) : std::function<HomeLoadContext()>([&session] {
              // Asks the session at each call rather than once, so a later sign-in or another
              // current book is seen. The session is captured by reference and must outlive the
              // presenter.
              return HomeLoadContext { session.userId(), session.currentBook() };
          }),
          nullptr, this))
    , refresh_(new NXRefreshAppBarButton([this] { presenter_->refresh({}, true); }))
    , help_(NXAppBar::buildSimpleBarAction(
          [] { GotoHandler::openGoto(BudgetManagePresenter::helpUrl()); },
          { .icon = Icons::kHelp, .tooltips = S::current().common_help() }))
    , titleSwitch_(new DatePickerTitleWidget(presenter_->status.get().filter,
          [this](const DateFilter &filter) { requestPeriod(filter); }))
    , bar_(NXAppBar::build(QString(),
          { .actions = { refresh_, help_ }, .centerTitle = true, .titleWidget = titleSwitch_ }))
    , books_(new BookFilter(presenter_->context().book, this))
    , periodBar_(
          new DateFilterPickWidget([this](const DateFilter &filter) { requestPeriod(filter); },
              session, { .books = books_ }))
    , stack_(new QStackedLayout)
    , loading_(new LazyLoadEmptyPage(S::current().budget_manage_title()))
    , main_(new QWidget)
    , signedOutPage_(new QWidget)
    , signedOutBar_(NXAppBar::build(S::current().budget_manage_title()))
    , signedOut_(new EmptyListHintWidget)
    , scroll_(new QScrollArea)
    , list_(new QVBoxLayout)
    , saveBar_(new QWidget)
    , save_(new ProcessButton(S::current().common_save(), [this] { presenter_->save(); }))
{
    showPeriod(presenter_->status.get().filter);

    auto *mainLayout = new QVBoxLayout(main_);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(bar_);
    mainLayout->addWidget(periodBar_);
    auto *body = new QWidget;
    list_->setParent(nullptr);
    body->setLayout(list_);
    list_->setContentsMargins(12, 8, 12, 16);
    list_->setSpacing(0);
    scroll_->setWidget(body);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    indicator_ = new NXRefreshIndicator(scroll_, [this] { return pullRefresh(); });
    mainLayout->addWidget(indicator_, 1);
    auto *saveLayout = new QVBoxLayout(saveBar_);
    saveLayout->setContentsMargins(16, 8, 16, 12);
    saveLayout->addWidget(save_);
    mainLayout->addWidget(saveBar_);
    // Stays hidden until showStatus finds unsaved changes.
    saveBar_->hide();

    auto *signedOutLayout = new QVBoxLayout(signedOutPage_);
    signedOutLayout->setContentsMargins(0, 0, 0, 0);
    signedOutLayout->setSpacing(0);
    signedOutLayout->addWidget(signedOutBar_);
    signedOutLayout->addWidget(signedOut_, 1);

    // The first widget added becomes the current one, so the loading page shows until showStatus
    // picks another.
    stack_->addWidget(loading_);
    stack_->addWidget(main_);
    stack_->addWidget(signedOutPage_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(stack_);
}

bool BudgetManagePage::showsLoading() const
{
    return stack_->currentWidget() == loading_;
}

bool BudgetManagePage::showsSignedOut() const
{
    return stack_->currentWidget() == signedOutPage_;
}

bool BudgetManagePage::isSignedOut() const
{
    // showStatus and hasUnsavedWork both go by this, so the page shown and the question before
    // leaving agree on who is signed in.
    return presenter_->context().userId.isEmpty();
}

bool BudgetManagePage::hasUnsavedWork() const
{
    // Edits of a user who has signed out are nobody's to save.
    return !isSignedOut() && presenter_->status.get().changed();
}

QCoro::Task<bool> BudgetManagePage::confirmLeave()
{
    // Runs as a free coroutine with a QPointer, because the page can be destroyed while the dialog
    // is open.
    return askToLeave(QPointer<BudgetManagePage>(this));
}

BasePage::EventMap BudgetManagePage::initEventBus()
{
    // A new start day of the book's months moves the range under the period.
    return {
        onEvent(kEventBookRangeChanged, [this] { showPeriod(presenter_->status.get().filter); }),
        AccountEvents::onChanged([this] { onAccountChange(); }),
    };
}

void BudgetManagePage::keyPressEvent(QKeyEvent *event)
{
    // F5 reloads as a pull does, never over unsaved changes.
    if (event->key() == Qt::Key_F5) {
        if (presenter_->canPull())
            indicator_->showAndRefresh();
        // The key is taken in either case: when no pull is allowed F5 does nothing, rather than
        // passing to the base page.
        return;
    }
    BasePage::keyPressEvent(event);
}

QCoro::Task<> BudgetManagePage::pullRefresh()
{
    // The presenter reports the end through a callback; the indicator awaits a task. A
    // presenter that goes first drops the promise, which ends the wait as cancelled.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> ended = promise->future();
    // Started before the presenter gets the callback, so that finish finds a running promise even
    // if it is called at once.
    promise->start();
    presenter_->refresh([promise] { promise->finish(); }, true);
    // The task gets the future alone. If it held the promise too, a presenter dropping its
    // callback would not release the last reference, and the wait would not end.
    return awaitEnd(ended);
}

void BudgetManagePage::showPeriod(const DateFilter &filter)
{
    // Filled again at each call, as the context may name another book by now, and before
    // setPeriod, so that the bar finds the current book.
    books_->addAll({ presenter_->context().book });
    periodBar_->setPeriod(filter);
}

void BudgetManagePage::onStart()
{
    presenter_->status.watch(
        this, [this](const BudgetManagePresenter::Status &status) { showStatus(status); });
    // The signed-out page gets its texts first; onAccountChange then loads the period for a
    // signed-in user and ends in showStatus, which picks the page to show.
    showSignedOut();
    onAccountChange();
}

void BudgetManagePage::onAccountChange()
{
    const QString user = presenter_->context().userId;
    // loadedUser_ names the user for whom a load was last started here. An event for the same
    // user, also after signing out and in again, starts no new load, and signing out leaves the
    // name as it is.
    if (!user.isEmpty() && user != loadedUser_) {
        // Someone signed in: the period loads anew for him; edits of another user are dropped.
        loadedUser_ = user;
        // Called with the period already shown, for the sake of the load. requestPeriod would not
        // do, as it returns when the period is the same.
        presenter_->changePeriod(presenter_->status.get().filter);
    }
    // Needed on signing out too, where nothing loads but the page has to switch to the signed-out
    // one.
    showStatus(presenter_->status.get());
}

void BudgetManagePage::showSignedOut()
{
    // Takes the texts at the time of the call, which is why retranslate runs it again.
    const S &s = S::current();
    signedOutBar_->setTitle(s.budget_manage_title());
    signedOut_->showReason(EmptyReason::signedOutReason(),
        {
            .onSignIn = [] { openPage(LoginPageArgs {}); },
            .signedOutHint = s.budget_not_login_hint(),
            .signedOutTitle = s.login_check_not(),
        });
}

void BudgetManagePage::showStatus(const BudgetManagePresenter::Status &status)
{
    // Signed out is tested first, so budgets still loaded from a user who left are not shown.
    stack_->setCurrentWidget(isSignedOut() ? signedOutPage_ : status.loaded() ? main_ : loading_);
    // Should the title or the period bar report this value back, requestPeriod finds it equal to
    // the status and stops there.
    titleSwitch_->setFilter(status.filter);
    showPeriod(status.filter);
    refresh_->setVisible(presenter_->canRefresh());
    indicator_->setEnabledPull(presenter_->canPull());
    refresh_->updateRefreshState(status.refreshing);
    saveBar_->setVisible(status.changed());
    save_->setLoading(status.saving());
    // A status that merely turns refreshing or saving on or off keeps the rows, and with them the
    // keyboard focus. The revision is noted before rebuild, so a status arriving during it does
    // not start the same rebuild again.
    if (status.revision != shownRevision_) {
        shownRevision_ = status.revision;
        rebuild();
    }
}

void BudgetManagePage::retranslate()
{
    showSignedOut();
    save_->setText(S::current().common_save());
    // Called directly, since a change of language moves no revision and showStatus would leave the
    // rows alone.
    rebuild();
}

void BudgetManagePage::applyTheme()
{
    periodBar_->applyTheme();
    rebuild();
}

void BudgetManagePage::rebuild()
{
    // The row that held the keys (the list made again after a change: a limit saved, a budget
    // deleted, a sync) gives them to its new self, or to the nearest row when it went.
    const KeysOnRebuiltRow<qint64> keys(this, keyedRows_);
    // Emptied after `keys` has been given the old rows and before they are let go.
    keyedRows_.clear();
    while (QLayoutItem *item = list_->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Hidden now but deleted on a later turn of the event loop, because the rebuild may
            // have been started by a callback of one of these rows, whose code is still running.
            old->hide();
            old->deleteLater();
        }
        // Deleting the layout item leaves its widget alone. Spacings and the stretch have no
        // widget and end here.
        delete item;
    }
    rows_.clear();
    const BudgetSetV2 &set = presenter_->set();
    const DateFilter filter = presenter_->status.get().filter;
    const S &s = S::current();

    // Made without a parent; adding it to list_ puts it under the list's body widget.
    full_ = new FullBudgetWidget(
        set, filter, [this] { tapFull(); }, session_, nullptr);
    full_->setOnExcludedTap([this] { openExcludedBills(); });
    list_->addWidget(full_);
    list_->addSpacing(12);
    keyedRows_.insert(kFullRowKey, full_);

    // Holds pointers into the presenter's set, so that set must not change before the rows are
    // made.
    QList<const UserBudget *> categories;
    for (const UserBudget &b : set.budgets()) {
        // The whole-book budget gets no row here, as full_ shows it.
        if (b.flag == UserBudget::kFlagCategory)
            categories << &b;
    }
    // Without rows the header is also the bottom of the card, hence the flag for its rounded
    // corners. The card of rows follows with no spacing, so the two look like one.
    header_ = new BudgetCategoryHeader(set, categories.isEmpty(), [this] { chooseCategory(); });
    list_->addWidget(header_);
    keyedRows_.insert(kHeaderRowKey, header_);
    if (!categories.isEmpty()) {
        auto *card = new BudgetRowsCard;
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // One set of callbacks serves all rows, each row passing its own budget.
        BudgetCategoryWidget::Callbacks callbacks {
            .onDelete = [this](const UserBudget &b) { presenter_->deleteBudget(b); },
            .onEdit = [this](const UserBudget &b, const Category &c,
                          double limit) { inputCategoryLimit(b, c, limit); },
            .onTap = [this](const UserBudget &b) { openCategoryBills(b); },
        };
        // The share of a row its Edit and Delete actions take when it slides open.
        const QSizeF window = windowSizeOf(this);
        // In a mobile window a row 360 wide gives its actions 180; at the same width they would
        // get 72 on desktop and 108 in between.
        const double extent = Responsive::isDesktop(window) ? 0.2
            : Responsive::isMobile(window)                  ? 0.5
                                                            : 0.3;
        for (int i = 0; i < categories.size(); ++i) {
            auto *row = new BudgetCategoryWidget(
                *categories[i], true, i == categories.size() - 1, callbacks, card, extent);
            rows->addWidget(row);
            rows_ << row;
            // A budget without category id gets a key of its own below the header's: with a header
            // key of K, rows 0 and 2 get K - 1 and K - 3. The index keeps two such rows from
            // replacing each other.
            keyedRows_.insert(categories[i]->cateid.value_or(kHeaderRowKey - 1 - i), row);
        }
        list_->addWidget(card);
    }
    if (!set.budgets().isEmpty()) {
        list_->addSpacing(12);
        list_->addWidget(
            new NXPageGuideWidget(s.budget_rules(), QStringLiteral("show_budget_guide2"),
                { s.budget_tip_1(), s.budget_tip_copy(), s.budget_tip_2(), s.budget_tip_5() },
                QMargins(), QMargins()));
    }
    // Takes up the spare height, so a short list stays at the top.
    list_->addStretch(1);
    // Show the new rows now rather than on the next turn of the event loop (as a layout would):
    // until then they count as hidden, the scroll area sizes the list without them and the
    // wrapped lines of the rules guide are squeezed out of view for a frame.
    for (int i = 0; i < list_->count(); ++i) {
        // Spacings and the stretch are items without a widget.
        if (QWidget *row = list_->itemAt(i)->widget())
            row->show();
    }
    // Comes after the rows are shown, as a hidden widget does not receive the keys at once.
    keys.restore(keyedRows_);
}

void BudgetManagePage::openCategoryBills(const UserBudget &budget)
{
    showBudgetCategoryBills(
        this, budget, presenter_->status.get().filter, presenter_->context().book, session_, db_);
}

void BudgetManagePage::openExcludedBills()
{
    const UserBudget *full = presenter_->set().getFullBudget();
    // Without a whole-book budget this is 0 and no sheet opens. The negated test below also stops
    // a NaN, which a plain comparison with <= 0 would let through.
    const double excluded = full ? full->notBudgetTotal : 0;
    if (!(excluded > 0))
        return;
    BillListByBillFlag::Args args { .title = S::current().bill_flag_both(),
        .filters
        = { presenter_->status.get().filter, { presenter_->context().book }, {}, std::nullopt },
        .notBudgetTotal = excluded,
        .notCountTotal = 0,
        .initialTab = 0 };
    showSheet(this, new BudgetKeptOutSheet(std::move(args), session_, db_));
}

void BudgetManagePage::tapFull()
{
    // Read at the tap, so the hint shows the limit held now; without a whole-book budget it shows
    // 0.
    const UserBudget *full = presenter_->set().getFullBudget();
    QPointer<BudgetManagePage> self(this);
    // Once the page is gone the callback answers with a default result and leaves the presenter
    // alone. The empty last argument means that nothing follows an accepted total.
    askAmount(S::current().budget_input_full_limit_title(), full ? full->limit : 0,
        [self](const QString &text) {
            return self ? self->presenter_->enterTotal(text) : BudgetInputResult {};
        },
        {});
}

// Shared by the whole-book and the category limits. `enter` hands the text to the presenter and
// says what came of it; `then` is optional and runs for accepted amounts only.
void BudgetManagePage::askAmount(const QString &title, double current,
    std::function<BudgetInputResult(const QString &)> enter,
    std::function<void(const BudgetInputResult &)> then)
{
    TextFieldDialogArgs args;
    args.title = title;
    // The present limit goes into the hint and not into the field's text.
    args.hint = budgetMoneyText(current);
    args.keyboardType = KeyboardType::Decimal;
    args.inputFormatters = NXMoneyFormatter::getInputFormatterForMoney();
    // An amount refused (a toast says why: no amount, negative, too large, below the category
    // budgets, not above 0) leaves the dialog open with what was typed, to be put right.
    args.acceptText = [enter = std::move(enter), then = std::move(then)](const QString &text) {
        const BudgetInputResult result = enter(text);
        // Each outcome is named and there is no default, so a compiler that warns about switches
        // points out a new outcome that has not been sorted yet.
        switch (result.outcome) {
        case BudgetInput::Refused:
        case BudgetInput::TotalBelowCategories:
        case BudgetInput::MustBePositive:
            return false;
        case BudgetInput::Unchanged:
        case BudgetInput::Changed:
        case BudgetInput::Removed:
        // Closes this dialog as well: the notice that follows is a dialog of its own, opened by
        // handleCategoryInput.
        case BudgetInput::AskOverTip:
            break;
        }
        // Runs before the result lets the dialog close, so whatever `then` opens comes up while
        // this dialog still exists.
        if (then)
            then(result);
        return true;
    };
    // Nothing is left to do at the end, as accepted amounts were dealt with in acceptText.
    whenDone(showTextFieldAlertDialog(this, std::move(args)), this, [] {});
}

void BudgetManagePage::chooseCategory()
{
    // The callback must close a sheet that does not exist yet when the callback is made, so both
    // share a slot that the assignment below fills. The QPointer in it owns nothing: it forms no
    // ownership cycle with the sheet and turns null once the sheet is deleted.
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new ChooseCategorySheetWidget(
        S::current().choose_category(),
        { .bookId = presenter_->context().book.bookId,
            .mode = ChooseCategoryPresenter::kModeWithSubs,
            .type = 0 },
        [this, picker](const Category &category, const std::optional<Book> &) {
            // The picker is closed before the amount is asked for, so the two do not stay stacked.
            if (*picker)
                closeRoute(*picker);
            // No budget is passed, as the choice came from the picker and not from a row, and the
            // hint starts from 0.
            inputCategoryLimit(std::nullopt, category, 0);
        },
        session_);
    showSheet(this, *picker);
}

void BudgetManagePage::inputCategoryLimit(
    const std::optional<UserBudget> &budget, const Category &category, double current)
{
    // Serves Edit on a row as well as a category fresh from the picker. The callbacks copy budget
    // and category, since the row they came from may be rebuilt away while the dialog is open.
    QPointer<BudgetManagePage> self(this);
    askAmount(
        S::current().budget_input_category_limit_title(), current,
        [self, budget, category](const QString &text) {
            return self ? self->presenter_->enterCategoryLimit(budget, category, text)
                        : BudgetInputResult {};
        },
        [self, category](const BudgetInputResult &result) {
            // Tested again although the first callback has done so, since each callback has to
            // stand by itself.
            if (self)
                self->handleCategoryInput(category, result);
        });
}

void BudgetManagePage::handleCategoryInput(
    const Category &category, const BudgetInputResult &result)
{
    // AskOverTip is the one outcome with a step still to come: finalAddCategory runs when the
    // notice is confirmed. The others need nothing more from the page.
    if (result.outcome != BudgetInput::AskOverTip)
        return;
    const S &s = S::current();
    QPointer<BudgetManagePage> self(this);
    // Copied out because `result` is a reference and may be gone by the time the dialog is
    // confirmed.
    const double value = result.value;
    // Has no Cancel button and ignores taps outside, which leaves the confirm button, whose
    // callback enters the amount.
    whenDone(showDialogReact(this, s.common_tips(), s.budget_tips_total_category_over_full(),
                 { .barrierDismissible = false,
                     .confirmCallback =
                         [self, category, value] {
                             if (self)
                                 self->presenter_->finalAddCategory(category, value);
                         },
                     .confirmText = s.common_i_see(),
                     .withCancel = false }),
        this, [](bool) {});
}

QVariantMap BudgetManagePage::shownPeriod() const
{
    const DateFilter &filter = presenter_->status.get().filter;
    // The keys must match those read by the showPeriod that takes a map.
    return { { QStringLiteral("year"), filter.year() },
        { QStringLiteral("month"), filter.month() } };
}

void BudgetManagePage::showPeriod(const QVariantMap &period)
{
    // A missing year gives -1 and one that is no number gives 0; both leave the period as it is.
    const int year = period.value(QStringLiteral("year"), -1).toInt();
    if (year < 1)
        return;
    const int month = period.value(QStringLiteral("month"), -1).toInt();
    // A month outside 1 to 12, such as 0, 13 or a missing one, is passed as -1. Going through
    // requestPeriod keeps the question about unsaved changes in this path too.
    requestPeriod(DateFilter::create(year, month >= 1 && month <= 12 ? month : -1));
}

void BudgetManagePage::requestPeriod(const DateFilter &filter)
{
    const BudgetManagePresenter::Status status = presenter_->status.get();
    // Stops a control that reports the period already shown, before any load or question.
    if (filter == status.filter)
        return;
    if (!status.changed()) {
        // With nothing to lose the change goes straight to the presenter, and the controls follow
        // through showStatus.
        presenter_->changePeriod(filter);
        return;
    }
    // Unsaved changes: the controls go back to the edited period until the user agrees.
    titleSwitch_->setFilter(status.filter);
    periodBar_->setPeriod(status.filter);
    QPointer<BudgetManagePage> self(this);
    // The answer may come after the page has gone, hence the test of `self`. Anything but a
    // confirmation leaves the edits and the period as they were.
    whenDone(showDialogReact(
                 this, S::current().common_tips(), S::current().budget_unsaved_change_period()),
        this, [self, filter](bool confirmed) {
            if (self && confirmed)
                self->presenter_->changePeriod(filter);
        });
}
