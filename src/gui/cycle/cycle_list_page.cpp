/*
 * Provides the frame of a page with a scrolling column of cards and a bar floating over it. The
 * order of calls matters: addTips(), if used, comes before finishLayout(), which closes the column
 * and creates the sort button and bar that replaceCards() and resizeEvent() use without a null
 * check. Loading is separate: watchLoads() reports a load's state to callbacks, and
 * loadAfterSlideIn() starts the first load after a short delay.
 */
#include "gui/cycle/cycle_list_page.h"
#include "gui/kit/tab_order.h"

#include "base/intl/s.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"
#include "base/utils/timers.h"
#include "gui/cycle/floating_bottom_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/tips_lines.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kFirstLoadDelayMs = 250;

} // namespace

CycleListPage::CycleListPage(
    UserSession &session, Database *db, std::function<void()> onLoadEnd, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , onLoadEnd_(std::move(onLoadEnd))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    content_ = new QWidget;
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(12, 12, 12, 0);
    column_->setSpacing(12);
    cardsLayout_ = new QVBoxLayout;
    cardsLayout_->setSpacing(12);
    column_->addLayout(cardsLayout_);
}

void CycleListPage::addTips(std::function<QStringList()> texts)
{
    // The function is kept, not just its result, so that retranslate() can ask for the texts again
    // in the new language.
    tipsTexts_ = std::move(texts);
    tips_ = new TipsLines(tipsTexts_());
    tips_->setContentsMargins(4, 0, 4, 96);
    column_->addWidget(tips_);
}

void CycleListPage::retranslate()
{
    if (tips_)
        tips_->setTexts(tipsTexts_());
}

void CycleListPage::finishLayout(const BottomBarParts &parts)
{
    // The stretch has to be the last item: it takes up the spare height, so a few cards stay at
    // the top instead of spreading out.
    column_->addStretch(1);
    scroll_->setWidget(content_);
    layout_->addWidget(scroll_, 1);

    // The bottom bar floats over the list (the tips' bottom margin keeps it off the last tip).
    auto *barContent = new QWidget;
    auto *bottom = new QHBoxLayout(barContent);
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->setSpacing(12);
    auto *sort = new IconButton(Icons::kSort);
    sort->setButtonSize(44);
    if (!parts.sortToolTip.isEmpty())
        sort->setToolTip(parts.sortToolTip);
    connect(sort, &QAbstractButton::clicked, this, &CycleListPage::showSortMenu);
    sort_ = sort;
    // Hidden until replaceCards() is told to show it, so it doesn't appear before the first cards
    // arrive.
    sort_->hide();
    bottom->addWidget(sort_);
    add_ = new NXSecondaryButton(S::current().common_add_with_plus(), parts.onAdd);
    bottom->addWidget(add_, 1);
    bottom_ = new FloatingBottomBar(barContent, this, scroll_);
    bottom_->widget()->setObjectName(parts.objectName);
}

void CycleListPage::replaceCards(const QList<KeyedCard> &cards, bool showSort)
{
    // A card that held the keys (the list came again after a change, here or from a sync) gives
    // them to its new self, or to the nearest card when its own went.
    const KeysOnRebuiltRow<qint64> keys(this, cardsByKey_);
    // `keys` must be built before this, while the old cards still exist, and restored once the map
    // holds the new ones. Both containers are cleared so that no deleted card stays reachable; a
    // deleted widget leaves its layout by itself.
    qDeleteAll(cards_);
    cards_.clear();
    cardsByKey_.clear();
    for (const KeyedCard &card : cards) {
        cardsLayout_->addWidget(card.card);
        cards_ << card.card;
        cardsByKey_.insert(card.key, card.card);
        if (isVisible())
            card.card->show(); // now, not on the layout's next turn: a card may take the keys
    }
    keys.restore(cardsByKey_);
    sort_->setVisible(showSort);
    bottom_->place();
}

void CycleListPage::watchLoads(
    StateHolder<LoadState> &state, std::function<void(bool loading)> onLoading)
{
    state.watch(this, [this, onLoading = std::move(onLoading)](const LoadState &state) {
        if (onLoading)
            onLoading(state.isLoading());
        // Only isLoading() is tested, so a failed load ends here just like a successful one. The
        // callback runs for each such state delivered, not just once, and after `onLoading` has
        // heard of it.
        if (!state.isLoading() && onLoadEnd_)
            onLoadEnd_();
    });
}

void CycleListPage::loadAfterSlideIn(std::function<void()> firstLoad)
{
    QPointer<CycleListPage> self(this);
    Timers::singleShot(kFirstLoadDelayMs, this, [self, firstLoad = std::move(firstLoad)] {
        if (!self)
            return;
        // Set before the load starts, so code that `firstLoad` runs at once already sees the page
        // as started.
        self->started_ = true;
        firstLoad();
    });
}

void CycleListPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    // The bar floats outside the page's layout, so it has to be placed again by hand whenever the
    // size changes.
    bottom_->place();
}

QWidget *CycleListPage::bottomBar() const
{
    return bottom_->widget();
}

bool CycleListPage::bottomBarShown() const
{
    return bottom_->shown();
}
