/*
 * Keeps an app bar icon's colour in step with the statistics filters and opens the page that edits
 * them. A change in the date, books or members holder runs applyTheme(), which asks the holders
 * whether a filter is in force for the session's current book. A tap goes to openFilterPage(),
 * which hands the same holders and the stored callback to a new page.
 */
#include "gui/statistics/stat_filter_action_button.h"

#include "base/statistics/stat_filter_holders.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>

StatFilterActionButtonForMobile::StatFilterActionButtonForMobile(Database *db,
    StatFilterHolders &holders, StatFilterPageForMobile::OnFilters onFilters, UserSession &session,
    QWidget *parent)
    : QWidget(parent)
    , db_(db)
    , holders_(holders)
    , onFilters_(std::move(onFilters))
    , session_(session)
    , button_(static_cast<IconButton *>(
          NXAppBar::buildSimpleBarAction([this] { openFilterPage(); }, { .icon = Icons::kFilter })))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    const auto tint = [this] { applyTheme(); };
    connect(&holders_.date, &StateHolderBase::changed, this, tint);
    connect(&holders_.books, &StateHolderBase::changed, this, tint);
    connect(&holders_.members, &StateHolderBase::changed, this, tint);
    applyTheme();
}

bool StatFilterActionButtonForMobile::isTinted() const
{
    return holders_.filterInForce(session_.currentBookId());
}

void StatFilterActionButtonForMobile::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    button_->setIconColor(isTinted() ? theme.colorScheme.secondary : theme.appBarTitle.color);
}

StatFilterPageForMobile *StatFilterActionButtonForMobile::openFilterPage()
{
    // The callback is copied, not moved, so that a later tap can still pass it on.
    auto *page = new StatFilterPageForMobile(db_, &holders_, onFilters_, session_, nullptr);
    gotoPage(this, page);
    return page;
}
