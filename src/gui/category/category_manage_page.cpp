/*
 * Hosts the spending and income category lists as two tabs whose switch sits in the app bar. Tabs
 * are looked up by type and may not be built yet, so callers test for null. A tab is started once,
 * either by onStart or when it is built after the page has started, and its load state then drives
 * the shared refresh button. The add and refresh buttons act on the tab being shown.
 */
#include "gui/category/category_manage_page.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "gui/category/cate_manage_single_page.h"
#include "gui/category/category_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/segmented_page_view.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QVBoxLayout>

namespace {

constexpr int kAddButtonBottom = 24;

// The position of a label is also the category type that buildTab receives: 0 for spending, 1 for
// income.
QStringList tabLabels()
{
    return { S::current().spend(), S::current().income() };
}

} // namespace

// bar_ is built from refresh_, help_ and the control of tabs_, so those must be initialised before
// it, and the book, session, database and user id before tabs_, whose builder reads them.
// Initialisation follows the declaration order in the class. An initialType other than 1 opens tab
// 0.
CategoryManagePage::CategoryManagePage(Book book, UserSession &session, int initialType,
    Database *db, std::optional<QString> userId, QWidget *parent)
    : BasePage(parent)
    , book_(std::move(book))
    , session_(session)
    , db_(db)
    , userId_(std::move(userId).value_or(session.userId()))
    , tabs_(new SegmentedPageView(
          tabLabels(), [this](int type) { return buildTab(type); }, initialType == 1 ? 1 : 0))
    , refresh_(new NXRefreshAppBarButton([this] {
        if (CateManageSinglePage *shown = tab(shownType()))
            shown->forceRefresh();
    }))
    , help_(NXAppBar::buildSimpleBarAction([this] { openGuide(); }, { .icon = Icons::kHelp }))
    , bar_(NXAppBar::build(QString(),
          { .actions = { refresh_, help_ },
              .centerTitle = true,
              .tapScrollToTop = true,
              .titleWidget = tabs_->control() }))
    , add_(new NXButtonCommon(
          QString(), [this] { openAddCategory(); }, Icons::kAdd))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(tabs_, 1);
    // "Add Category" floats over the list at the bottom centre; the list ends with room for it.
    add_->setParent(this);
    add_->raise();
    connect(tabs_->pages(), &NXPageView::pageBuilt, this, [this](int, QWidget *page) {
        // Tabs built before the page starts are left to onStart; starting them here would be too
        // early.
        if (isStarted())
            startTab(qobject_cast<CateManageSinglePage *>(page));
    });
}

QWidget *CategoryManagePage::buildTab(int type)
{
    return new CateManageSinglePage(book_, type, session_, db_, userId_);
}

CateManageSinglePage *CategoryManagePage::tab(int type) const
{
    return qobject_cast<CateManageSinglePage *>(tabs_->pages()->pageAt(type));
}

NXRefreshAppBarButton *CategoryManagePage::refreshButton() const
{
    return refresh_;
}

int CategoryManagePage::shownType() const
{
    return tabs_->currentIndex();
}

void CategoryManagePage::startTab(CateManageSinglePage *tab)
{
    // Keeps a tab from being started, and its load state from being watched, a second time. Null
    // covers a tab not built yet and a page of another type.
    if (!tab || tab->isStarted())
        return;
    // Watching before start() lets the button follow the first load from its beginning.
    tab->presenter()->loadState().watch(this, [this](const LoadState &) { showRefreshing(); });
    tab->start();
}

void CategoryManagePage::showRefreshing()
{
    // The button is shared, so it shows refreshing while either tab is: if spending has finished
    // and income has not, it stays on.
    bool refreshing = false;
    for (int type : { 0, 1 }) {
        if (CateManageSinglePage *t = tab(type))
            refreshing = refreshing || t->presenter()->isRefreshing();
    }
    if (refresh_)
        refresh_->updateRefreshState(refreshing);
}

void CategoryManagePage::onStart()
{
    for (int type : { 0, 1 })
        startTab(tab(type));
}

void CategoryManagePage::onDispose()
{
    for (int type : { 0, 1 }) {
        // Tabs are started by this page, so it also disposes those that were built.
        if (CateManageSinglePage *t = tab(type))
            t->dispose();
    }
}

void CategoryManagePage::retranslate()
{
    const S &s = S::current();
    bar_->setAccessibleName(s.category_manage());
    tabs_->setLabels(tabLabels());
    help_->setToolTip(s.common_help());
    add_->setText(s.category_title_add());
    // The new label may change the button's width, so it has to be centred again.
    placeAddButton();
}

void CategoryManagePage::openGuide()
{
    const S &s = S::current();
    // Hints pair with guides by position, so both lists need the same order and length; -1 matches
    // no row.
    showSheet(this,
        new SimpleOptionListSheet(
            { s.category_mange_guide1(), s.category_mange_guide2(), s.category_mange_guide3() },
            { .hints = { s.category_mange_guide1_hint(), s.category_mange_guide2_hint(),
                  s.category_mange_guide3_hint() },
                .selectedIndex = -1,
                .title = s.common_guide_title() }));
}

void CategoryManagePage::openAddCategory()
{
    gotoPage(this,
        new CategorySubmitPage(
            { .bookId = book_.bookId, .type = shownType() }, session_, db_, userId_));
}

void CategoryManagePage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    placeAddButton();
}

void CategoryManagePage::placeAddButton()
{
    // At least 160 wide. On a page of 400 by 700, a hint of 120 by 40 becomes 160 by 40 and is
    // placed at x = 120, y = 700 - 24 - 40 = 636.
    const QSize hint = add_->sizeHint().expandedTo(QSize(160, 0));
    add_->setGeometry((width() - hint.width()) / 2, height() - kAddButtonBottom - hint.height(),
        hint.width(), hint.height());
    add_->raise();
}
