/*
 * Lists the hidden assets by group, with a guide in place of the list when there are none. Data
 * flows one way: the refresh button, the pull gesture, the asset events and the first start ask
 * the presenter to refresh, and a change of its revision makes rebuild draw the whole content
 * again from its stat. Taps on a group header and "show again" also go to the presenter instead of
 * changing widgets here. The load state is watched separately and drives the refresh button and
 * the end of the pull gesture.
 */
#include "gui/asset/hide_asset_list_page.h"

#include "base/asset/asset_page_args.h"
#include "base/asset/hide_asset_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/texts/record_texts.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/asset/asset_delete_flow.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/asset_navigation.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/tappable.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// No value stands for "nobody signed in", which keeps that case apart from an id. It is read while
// the page is made, so the presenter is given the user of that moment.
std::optional<QString> hiddenPageUser(const UserSession &session)
{
    return session.signedIn() ? std::optional(session.userId()) : std::nullopt;
}

// A card row that runs `onTap` when clicked.
using HiddenTapCard = LeftClickTappable<CardFrame>;

} // namespace

HideAssetListPage::HideAssetListPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , presenter_(new HideAssetListPresenter(db, session, hiddenPageUser(session), this))
    , refresh_(new NXRefreshAppBarButton([this] { presenter_->doRefresh(true); }))
    , help_(NXAppBar::buildSimpleBarAction(
          [] { openGuide(); }, { .icon = Icons::kHelp, .tooltips = S::current().common_help() }))
    , scroll_(new QScrollArea(this))
{
    // Built in the body and not in the initialiser list because it takes the two buttons and the
    // scroll area, which have to exist first.
    bar_ = NXAppBar::build(QString(),
        { .actions = { refresh_, help_ }, .scrollTarget = scroll_, .tapScrollToTop = true });
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    indicator_ = new NXRefreshIndicator(scroll_, [this] { return pullRefresh(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(indicator_, 1);
}

QCoro::Task<> HideAssetListPage::pullRefresh()
{
    // The indicator awaits a task, the presenter reports through its load state: the task ends
    // when the forced load has ended (or, the page going first, when the promise is dropped).
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> ended = promise->future();
    promise->start();
    presenter_->doRefresh(true);
    // The load may be over by the time doRefresh returns. No further change would then come to end
    // the wait, so the promise is finished right here.
    if (!presenter_->loadState().get().isLoading()) {
        promise->finish();
    } else {
        // This object is the context of the connection: deleting it removes the connection
        // together with the promise held by the lambda, so each pull leaves nothing behind. As a
        // child of the page it also goes with the page.
        auto *watch = new QObject(this);
        connect(&presenter_->loadState(), &StateHolderBase::changed, watch, [this, promise, watch] {
            if (presenter_->loadState().get().isLoading())
                return;
            promise->finish();
            // Deleted later, not at once, because the lambda running here belongs to the
            // connection that the deletion removes.
            watch->deleteLater();
        });
    }
    co_await ended;
}

void HideAssetListPage::openGuide()
{
    GotoHandler::openGoto(GotoHandler::kDocsHost + QStringLiteral("/assets/hide_asset.html"));
}

// Both events refresh without force; the forced refresh is kept for the button and the pull
// gesture, where the user asks for it.
BaseState::EventMap HideAssetListPage::initEventBus()
{
    const auto local = [this] { presenter_->doRefresh(false); };
    return { onEvent(kEventAssetRefreshLocal, local), AssetEvents::onSubmitted(local) };
}

void HideAssetListPage::onStart()
{
    // The watchers are set before the first refresh, so a result or a load state that arrives
    // during the call is not missed.
    presenter_->revision.watch(this, [this](qint64) { rebuild(); });
    presenter_->loadState().watch(
        this, [this](const LoadState &state) { refresh_->updateRefreshState(state.isLoading()); });
    presenter_->doRefresh(false);
}

// Makes all content anew and swaps it in at the end. The title is set here too, so it follows the
// language at each rebuild.
void HideAssetListPage::rebuild()
{
    bar_->setTitle(S::current().asset_title_hide());
    // The empty page carries its own link to the same guide, so the help button is shown just when
    // there are rows.
    help_->setVisible(presenter_->hasRows());
    // Read before the old content goes, and set again after the swap, so that folding a group does
    // not jump to the top. The scroll bar clamps the value: 600 becomes 400 if the new maximum is
    // 400.
    const int scrollY = scroll_->verticalScrollBar()->value();
    content_ = new QWidget;
    auto *list = new QVBoxLayout(content_);
    list->setContentsMargins(Dimens::getContentPaddingH(), 0, Dimens::getContentPaddingH(), 24);
    list->setSpacing(0);

    if (!presenter_->hasRows()) {
        // One part of stretch above and two below put the hint in the upper part of the page: of
        // 300 spare pixels, 100 lie above and 200 below.
        list->addStretch(1);
        list->addWidget(new EmptyListHintWidget(S::current().asset_hide_empty()));
        auto *guide = new HiddenTapCard(
            [] { openGuide(); }, buildCardBg({ .bgColor = QColor(Qt::transparent) }));
        auto *guideLayout = new QHBoxLayout(guide);
        auto *text = new QLabel(S::current().asset_hide_guide());
        text->setObjectName(QStringLiteral("hiddenGuide"));
        TextStyle style = AppTheme::current().bodySmall;
        style.color = AppTheme::current().hintColor;
        styleText(text, style);
        QFont font = text->font();
        font.setUnderline(true);
        text->setFont(font);
        guideLayout->addWidget(text, 0, Qt::AlignHCenter);
        list->addWidget(guide);
        list->addStretch(2);
    } else {
        AssetRowActions actions;
        actions.showHideLabel = false;
        actions.onTap = [](const Asset &asset) {
            // Cards and the common kinds only: this page never opens a debt's page.
            using asset_navigation::DetailTarget;
            const DetailTarget target = asset_navigation::detailTargetOf(asset.type);
            if (target == DetailTarget::Common || target == DetailTarget::Credit)
                asset_navigation::gotoDetails(asset);
        };
        actions.onEdit = [](const Asset &asset) { asset_navigation::gotoEdit(asset); };
        actions.onDelete = [this](const Asset &asset) {
            AssetDeleteFlow::start(this, asset, session_, {}, db_, QString());
        };
        actions.onHide = [this](const Asset &asset) { presenter_->showAgain(asset); };
        actions.onSort = [](const Asset &asset) {
            openPage(AssetSortArgs { .type = asset.type, .stype = -1, .status = asset.status });
        };
        const AssetStat &stat = presenter_->stat();
        // Runs by index because a header passes its place in itemList to toggleGroup. A folded
        // group keeps its header, while its assets have visible false and are skipped: a folded
        // header with two assets gives one widget.
        for (int i = 0; i < stat.itemList.size(); ++i) {
            const AssetItem &item = stat.itemList[i];
            if (item.isGroupHeader()) {
                list->addSpacing(12);
                list->addWidget(buildGroupHeader(i));
            } else if (item.asset && item.visible) {
                list->addWidget(new AssetItemWidget(*item.asset, actions));
            }
        }
        list->addSpacing(64);
        list->addStretch(1);
    }
    delete scroll_->takeWidget();
    scroll_->setWidget(content_);
    scroll_->verticalScrollBar()->setValue(scrollY);
}

// `index` must be the place of a group header in the presenter's current itemList. The click keeps
// that number and not the item, so a header is valid until the list changes; the rebuild then
// makes new ones.
QWidget *HideAssetListPage::buildGroupHeader(int index)
{
    const AssetStat &stat = presenter_->stat();
    const AssetItem &item = stat.itemList[index];
    // On a header, visible tells whether the group is open. It picks the arrow and also the card:
    // a folded header is a complete card, an open one is rounded at the top so that its rows
    // continue it.
    const bool folded = !item.visible;
    auto *header = new HiddenTapCard([this, index] { presenter_->toggleGroup(index); },
        folded ? buildCardBg() : buildCardBgRoundTop());
    header->setObjectName(QStringLiteral("hiddenGroupHeader"));
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(16, 12, 12, 12);
    auto *title = new QLabel(RecordTexts::assetTypeName(item.type));
    TextStyle titleStyle = AppTheme::current().titleMedium;
    titleStyle.weight = QFont::Bold;
    styleText(title, titleStyle);
    line->addWidget(title, 1);
    // The sum is in the base currency. It stays blank while the stat still needs a conversion, as
    // no amount can be stated in that currency then.
    auto *sum = new QLabel(stat.needConvertCurrency()
            ? QString()
            : formatMoney(stat.groupMoneyInBase(item), -1, CurrencySigns::getBaseCurrencySign()));
    styleText(sum, AppTheme::current().bodyMedium);
    line->addWidget(sum);
    auto *arrow = new QLabel;
    arrow->setPixmap(Icons::icon(
        folded ? Icons::kChevronRight : Icons::kChevronDown, AppTheme::current().hintColor)
                         .pixmap(20, 20));
    line->addWidget(arrow);
    return header;
}
