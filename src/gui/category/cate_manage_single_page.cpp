/*
 * Turns the presenter's category list into a column of rows and carries out what the user picks
 * for a category. Data comes in through the watched values: the list, the load state and the
 * expanded ids each have a handler here, and category events make the presenter load again.
 * Control goes out from a tap on a row to the options dialog, on to runOption, and from there to
 * another page or to a presenter task. Tasks that change a category never touch the rows
 * themselves; rows are made and dropped only in showList, when the watched list changes.
 */
#include "gui/category/cate_manage_single_page.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/statistics/single_stat_subject.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/category/cate_sort_page.h"
#include "gui/category/category_delete_check_page.h"
#include "gui/category/category_manage_row.h"
#include "gui/category/category_submit_page.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Option = CateManageSinglePresenter::Option;

QString optionText(Option option)
{
    const S &s = S::current();
    switch (option) {
    case Option::Edit:
        return s.common_edit();
    case Option::Sort:
        return s.common_sort();
    case Option::Delete:
        return s.common_delete();
    case Option::ToLevel2:
        return s.category_move_to_level2();
    case Option::ToLevel1:
        return s.category_move_to_level1();
    case Option::MoveToOtherParent:
        return s.category_move_to_other_parent();
    case Option::ViewStat:
        return s.category_option_stat();
    }
    // Reached only by a value outside the listed cases. As the switch has no default label, a
    // compiler can warn when a new Option has no text here.
    return {};
}

} // namespace

// The session's id is used only when `userId` has no value: an empty string is a value and stays
// empty, which stands for nobody signed in. The initialisers depend on the order of the members in
// the class: `userId_` must come before `presenter_`, and `content_` before `column_`, because the
// later one is built from the earlier.
CateManageSinglePage::CateManageSinglePage(const Book &book, int type, UserSession &session,
    Database *db, std::optional<QString> userId, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , userId_(userId.value_or(session.userId()))
    , presenter_(new CateManageSinglePresenter(db, userId_, session, book, type, this))
    , scroll_(new QScrollArea)
    , content_(new QWidget)
    , column_(new QVBoxLayout(content_))
    , empty_(new EmptyListHintWidget)
{
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    column_->setContentsMargins(Dimens::getContentPaddingH(), 12, Dimens::getContentPaddingH(), 0);
    column_->setSpacing(CategoryManageRow::kRowSpacing);
    // The hint keeps index 0 of the column even while it is hidden; showList relies on that when
    // it inserts rows from index 1.
    column_->addWidget(empty_);
    empty_->hide();
    // The rows go in ahead of this stretch, so a short list stays at the top and the spare height
    // falls below it.
    column_->addStretch(1);
    column_->addWidget(new ResponsiveListFooter(true));
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false); // setWidget turns it on

    indicator_ = new NXRefreshIndicator(scroll_, [this] { return presenter_->refresh(true); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(indicator_);
    // The placeholder until the first load: nothing but the page's own background.
    indicator_->hide();
}

BaseState::EventMap CateManageSinglePage::initEventBus()
{
    // The updated and reordered events bring a bill type, so a tab of type 0 ignores an event for
    // type 1. The deleted handler receives no argument to compare, hence its unconditional load.
    const auto reloadOfType = [this](int type) {
        if (type == presenter_->type())
            presenter_->load();
    };
    return {
        CategoryEvents::onUpdated(reloadOfType),
        CategoryEvents::onReordered(reloadOfType),
        CategoryEvents::onDeleted([this] { presenter_->load(); }),
    };
}

void CateManageSinglePage::onStart()
{
    // The watches are set before start(), so a value that changes during start() already finds its
    // handler.
    presenter_->list.watch(
        this, [this](const std::optional<QList<Category>> &list) { showList(list); });
    presenter_->loadState().watch(this, [this](const LoadState &) { showEmpty(); });
    presenter_->expanded.watch(this, [this](const QSet<qint64> &ids) { showExpanded(ids); });
    presenter_->start();
}

void CateManageSinglePage::retranslate()
{
    // showEmpty reads its texts from S::current() on each call, so calling it again is enough to
    // change the hint's language.
    showEmpty();
}

// Hands over the texts and both callbacks on each call and lets the presenter's emptyReason()
// decide which of them matter. It runs after a new list, a new load state and a language change,
// since each can alter what the hint has to show.
void CateManageSinglePage::showEmpty()
{
    const S &s = S::current();
    empty_->showReason(presenter_->emptyReason(),
        {
            .nothingHint = s.category_manage_empty_hint(),
            .nothingTitle = s.category_manage_empty_title(),
            .onRetry = [this] { presenter_->retry(); },
            .onSignIn = [] { openPage(LoginPageArgs {}); },
            .signedOutTitle = s.manage_category_hint_for_not_login(),
        });
}

void CateManageSinglePage::forceRefresh()
{
    // Nothing is left to do on completion: a new list reaches the page through the watch set in
    // onStart.
    whenDone(presenter_->refresh(true), this, [] {});
}

void CateManageSinglePage::showList(const std::optional<QList<Category>> &list)
{
    // No value means there is no list to show yet. An empty list is a value too, so it makes the
    // indicator visible, with the hint inside it.
    indicator_->setVisible(list.has_value());
    // A rebuild may start from a callback of one of these rows, so they are deleted later, from
    // the event loop, and not while their own code may still be running. Clearing `rows_` at once
    // keeps rowOf and showExpanded away from rows about to go.
    for (CategoryManageRow *row : std::as_const(rows_))
        row->deleteLater();
    rows_.clear();
    showEmpty();
    if (!list)
        return;
    // The expanded ids live in the presenter, not in the rows, so a category that was open is open
    // again after a rebuild.
    const QSet<qint64> &expanded = presenter_->expanded.get();
    // Three categories go in at 1, 2 and 3. Old rows that still wait for deletion are pushed
    // behind them until the event loop removes them.
    int at = 1; // after the empty hint
    for (const Category &category : *list) {
        // A category without an id starts collapsed, and its tap toggles -1 in place of an id.
        auto *row = new CategoryManageRow(category, category.id && expanded.contains(*category.id),
            {
                .onAddSub = [this](const Category &parent) { openAddSub(parent); },
                .onMore = [this](const Category &c) { openOptions(c); },
                .onSubTap = [this](const Category &, const Category &sub) { openOptions(sub); },
                .onTap
                = [this](const Category &c) { presenter_->toggleExpanded(c.id.value_or(-1)); },
            });
        column_->insertWidget(at++, row);
        rows_.append(row);
    }
}

// Updates the existing rows in place, so a tap needs no rebuild. With the set {5}, the row of
// category 5 opens and the others close; a row without an id is closed in any case.
void CateManageSinglePage::showExpanded(const QSet<qint64> &expanded)
{
    for (CategoryManageRow *row : std::as_const(rows_)) {
        const std::optional<qint64> id = row->category().id;
        row->setExpanded(id && expanded.contains(*id));
    }
}

CategoryManageRow *CateManageSinglePage::rowOf(qint64 id) const
{
    for (CategoryManageRow *row : rows_) {
        // Compares an optional with a plain number: a category without an id equals no number, so
        // such a row is never found. Only the categories that have a row of their own are
        // searched, not the sub-categories shown within one.
        if (row->category().id == id)
            return row;
    }
    return nullptr;
}

// Builds one line for each option the presenter allows, in the presenter's order. The handlers
// copy the category because they run after this method has returned, when the caller's reference
// may no longer be valid.
void CateManageSinglePage::openOptions(const Category &category)
{
    auto *dialog = new QWidget;
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(category.name));
    const QList<Option> options = presenter_->optionsOf(category);
    for (qsizetype i = 0; i < options.size(); ++i) {
        const Option option = options[i];
        // Each choice closes the dialog first, then acts.
        layout->addWidget(
            new NXSimpleDialogOption(optionText(option), [this, dialog, category, option] {
                closeRoute(dialog);
                runOption(category, option);
            }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, dialog, { .barrierDismissible = true, .showAsDialog = true });
}

void CateManageSinglePage::runOption(const Category &category, Option option)
{
    switch (option) {
    case Option::Edit:
        return openEditor(category);
    case Option::Sort:
        return openSort(category);
    case Option::Delete:
        return startDelete(category);
    // Both directions share one path: startLevelChange works out the direction from the category,
    // not from the option chosen.
    case Option::ToLevel2:
    case Option::ToLevel1:
        return startLevelChange(category);
    case Option::MoveToOtherParent:
        return startMove(category);
    case Option::ViewStat:
        return openStatistics(category);
    }
}

// Differs from openAddSub only in the argument it sets: `.category` here, `.parent` there.
void CateManageSinglePage::openEditor(const Category &category)
{
    gotoPage(this, new CategorySubmitPage({ .category = category }, session_, db_, userId_));
}

void CateManageSinglePage::openAddSub(const Category &parent)
{
    gotoPage(this, new CategorySubmitPage({ .parent = parent }, session_, db_, userId_));
}

void CateManageSinglePage::openSort(const Category &category)
{
    const qint64 bookId = presenter_->book().bookId;
    // A first-level category is sorted among the first-level ones, so no parent is passed. For a
    // sub-category with parent 7, the page gets category 7 and sorts its children; if the parent
    // isn't found, no page opens.
    if (category.level == 1 && category.parentId == -1) {
        gotoPage(this,
            new CateSortPage(bookId, presenter_->type(), session_, std::nullopt, db_, userId_));
        return;
    }
    const std::optional<Category> parent = presenter_->parentOf(category);
    if (parent)
        gotoPage(this, new CateSortPage(bookId, category.type, session_, parent, db_, userId_));
}

void CateManageSinglePage::openStatistics(const Category &category)
{
    openPage(SingleStatSubject::ofCategory(category).toPageArgs());
}

// `move` selects the title and arguments of the picker, for a move or for a level change.
// `carryOut` runs only if the chosen category has an id, and after the sheet has been closed, so a
// busy dialog it opens is not caught up in that closing. It may run long after this call, so the
// callers guard the page with a QPointer.
void CateManageSinglePage::pickParent(
    const Category &category, bool move, std::function<void(qint64)> carryOut)
{
    // The callback must close the very widget it is passed to, which doesn't exist yet when the
    // lambda is made. The shared pointer is filled in afterwards; it owns nothing and turns null
    // if the sheet is destroyed first.
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new ChooseCategorySheetWidget(
        CateManageSinglePresenter::parentPickerTitle(category, move),
        CateManageSinglePresenter::parentPickerArgs(category, move),
        [picker, carryOut = std::move(carryOut)](
            const Category &chosen, const std::optional<Book> &) {
            if (*picker)
                closeRoute(*picker);
            if (chosen.id)
                carryOut(*chosen.id);
        },
        session_, db_, userId_);
    showSheet(this, *picker);
}

void CateManageSinglePage::startMove(const Category &sub)
{
    // The page may be gone by the time a parent is chosen, so the callback checks `self` before
    // using it.
    QPointer<CateManageSinglePage> self(this);
    pickParent(sub, true, [self, sub](qint64 parentId) {
        if (self)
            self->runBusy(self->presenter_->moveSubCategory(sub, parentId));
    });
}

// Lets the presenter sort the category into one of three outcomes: pick a parent for it, confirm
// that it becomes first-level, or do nothing.
void CateManageSinglePage::startLevelChange(const Category &category)
{
    using LevelChange = CateManageSinglePresenter::LevelChange;
    switch (CateManageSinglePresenter::levelChangeOf(category)) {
    case LevelChange::ChooseParent: {
        QPointer<CateManageSinglePage> self(this);
        pickParent(category, false, [self, category](qint64 parentId) {
            if (self)
                self->changeLevel(category, parentId);
        });
        return;
    }
    // A first-level category has no parent, which is passed on as -1, the value openSort also
    // tests for. The work hangs on the confirm callback, so the dialog's own result is ignored.
    case LevelChange::ConfirmLevel1:
        whenDone(showDialogReact(this, S::current().common_tips(),
                     S::current().category_move_to_level1_msg(),
                     { .confirmCallback = [this, category] { changeLevel(category, -1); } }),
            this, [](bool) {});
        return;
    case LevelChange::Refused:
    case LevelChange::None:
        return;
    }
}

void CateManageSinglePage::changeLevel(const Category &category, qint64 newParentId)
{
    runBusy(presenter_->changeLevel(category, newParentId));
}

// The first of up to three steps. Confirming here deletes nothing yet: it starts deleteCheck,
// whose answer leads to the check page, to deleteNow or to nothing.
void CateManageSinglePage::startDelete(const Category &category)
{
    if (!CateManageSinglePresenter::canStartDelete(category))
        return;
    whenDone(showDialogReact(this, S::current().common_delete(), S::current().category_delete_msg(),
                 { .confirmCallback = [this, category] { deleteCheck(category); },
                     .themeColor = AppTheme::current().colorScheme.error }),
        this, [](bool) {});
}

void CateManageSinglePage::deleteCheck(const Category &category)
{
    // Both callbacks hold a copy of this handle, so the dialog is closed whether the check
    // succeeds or fails.
    LoadingDialogHandle busy = showLoadingDialog(this);
    using Next = CateManageSinglePresenter::DeleteCheck::Next;
    whenDone(
        presenter_->deleteCheck(category), this,
        [this, busy, category](CateManageSinglePresenter::DeleteCheck check) mutable {
            // Closed before the next step, since deleteNow opens a busy dialog of its own.
            busy.close();
            if (check.next == Next::OpenCheckPage)
                gotoPage(this,
                    new CategoryDeleteCheckPage(category, check.result, session_, db_, userId_));
            else if (check.next == Next::DeleteNow)
                deleteNow(category);
        },
        [busy](const TaskFailure &) mutable {
            busy.close();
            toast(S::current().common_error_failed());
        });
}

void CateManageSinglePage::deleteNow(const Category &category)
{
    runBusy(presenter_->deleteWithoutReplacement(category));
}

// Takes over the task and ignores its result: true, false and failure all just close the dialog. A
// QCoro task runs up to its first suspension when it is called, so the work has begun before the
// dialog appears.
void CateManageSinglePage::runBusy(QCoro::Task<bool> task)
{
    LoadingDialogHandle busy = showLoadingDialog(this);
    whenDone(
        std::move(task), this, [busy](bool) mutable { busy.close(); },
        [busy](const TaskFailure &) mutable { busy.close(); });
}
