/*
 * Puts a filter column under an app bar and reports its choices only on Confirm. The constructor
 * builds the column from the given holders; confirm() reads the column's own state, passes three
 * filters to the callback and closes the page.
 */
#include "gui/statistics/stat_filter_page_for_mobile.h"

#include "base/intl/s.h"
#include "base/statistics/stat_filter_column.h"
#include "gui/kit/app_bar.h"
#include "gui/statistics/bill_stat_filter_list.h"

#include <QAbstractButton>
#include <QVBoxLayout>

StatFilterPageForMobile::StatFilterPageForMobile(Database *db, StatFilterHolders *holders,
    OnFilters onFilters, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , onFilters_(std::move(onFilters))
{
    column_
        = new BillStatFilterList(db, holders, false, session.userId(), session.signedIn(), session);
    confirm_ = static_cast<QAbstractButton *>(NXAppBar::buildSimpleBarAction(
        [this] { confirm(); }, { .title = S::current().common_confirm() }));
    bar_ = NXAppBar::build(S::current().stat_title_custom(),
        { .actions = { confirm_ }, .centerTitle = false, .tapScrollToTop = true });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    body->addWidget(column_);
    layout->addLayout(body, 1);
}

void StatFilterPageForMobile::confirm()
{
    const StatFilterColumnState &state = *column_->state();
    // An empty callback is skipped and the page still closes. The call comes before closePage()
    // because its arguments refer to filters the column holds; a receiver that keeps them needs
    // its own copies.
    if (onFilters_)
        onFilters_(state.panelDate.get(), state.selectBooks, state.selectMembers);
    closePage();
}

void StatFilterPageForMobile::retranslate()
{
    bar_->setTitle(S::current().stat_title_custom());
    confirm_->setText(S::current().common_confirm());
}
