/*
 * Builds the labs page as one column of rows that is thrown away and built afresh on a change, not
 * patched in place. The watches in onStart(), the account event and retranslate() lead to
 * redraw(), which keeps one build from starting inside another and then calls build(). build()
 * reads the current values, replaces the widgets and refills rows_ and fpsSwitch_, so a pointer
 * taken from either holds only until the next redraw. Taps run the other way: they open a sheet or
 * a page, or call the presenter, and what they change reaches the rows through another redraw.
 */
#include "gui/labs/labs_page.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/labs/labs_presenter.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/sync_state.h"
#include "base/user_info/location_provider.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_item.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/themed_label.h"
#include "gui/labs/proxy_settings_page.h"
#include "gui/labs/un_sync_bill_list_page.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/location_widget.h"
#include "gui/userlog/user_log_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A row's end: an optional value, then the arrow.
QWidget *labsTrailing(QWidget *value)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (value)
        layout->addWidget(value);
    layout->addWidget(buildArrowIndicator());
    return box;
}

QLabel *labsHint(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setContentsMargins(kListRowInset, 6, kListRowInset, 0);
    // Bound to the theme: a new theme's style sheet re-polishes the label.
    bindTextStyle(label, [] { return AppTheme::current().bodySmall; });
    return label;
}

} // namespace

// Members are initialised in the order the class declares them, so content_ has to stay declared
// before column_, which is built on it. The session is kept by reference and must outlive the
// page.
LabsPage::LabsPage(UserSession &session, DataSyncerV2 *syncer, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new LabsPresenter(syncer ? *syncer : dataSyncerV2(), db, session, this))
    , bar_(NXAppBar::build(QString(), { .centerTitle = true }))
    , content_(new QWidget)
    , column_(new QVBoxLayout(content_))
{
    setObjectName(QStringLiteral("labsPage"));
    auto *scroll = new QScrollArea;
    layOutScrollPage(this, bar_, scroll);
    column_->setContentsMargins(12, 12, 12, 24);
    column_->setSpacing(0);
    scroll->setWidget(content_);
    content_->setAutoFillBackground(false);
}

BaseState::EventMap LabsPage::initEventBus()
{
    return { AccountEvents::onChanged([this] { redraw(); }) };
}

void LabsPage::onStart()
{
    // This watch can fire from inside build(), when the new region row renames the region;
    // redraw() then just sets buildAgain_ and returns.
    locationProvider().watch(this, [this](const QString &) { redraw(); });
    // Only the start and the end of a synchronisation change the reset row.
    syncStateProvider().watch(this, [this](const SyncState &state) {
        if (state.syncing != shownSyncing_)
            redraw();
    });
    presenter_->fpsOn.watch(this, [this](bool) { redraw(); });
}

void LabsPage::retranslate()
{
    // The bar is built with an empty title, so its text comes from here at first as well as after
    // a change of language.
    bar_->setTitle(S::current().labs_title());
    redraw();
}

// A call before the page has started does nothing. However many calls arrive during one pass, they
// set the same flag and cost one further pass: two changes during the first build give two builds
// in all, not three.
void LabsPage::redraw()
{
    if (!isStarted())
        return;
    // Building a row can change what the page watches (the region row names the region in the
    // new language): that asks for another rebuild, which runs after this one, not inside it.
    if (building_) {
        buildAgain_ = true;
        return;
    }
    building_ = true;
    do {
        buildAgain_ = false;
        build();
    } while (buildAgain_);
    building_ = false;
}

void LabsPage::build()
{
    const S &s = S::current();
    // A row that holds the keys (the frame-rate switch turned by Return) gives them to its new
    // self.
    const KeysOnRebuiltRow<Row> keys(this, rows_);
    // Emptied after `keys` has been given the old rows and before those rows go, so that row() and
    // fpsSwitch() don't hand out a widget that is about to be deleted.
    rows_.clear();
    fpsSwitch_ = nullptr;
    // Read once and kept: the reset row below is drawn from this value, and the watch in onStart()
    // compares against it to tell whether the row is out of date.
    shownSyncing_ = syncStateProvider().get().syncing;
    // The old rows leave at once (a row may be running its own tap handler: deleted later).
    while (QLayoutItem *item = column_->takeAt(0)) {
        // Spacings and the stretch are items without a widget. Deleting an item doesn't delete its
        // widget, so the widget is taken off the page separately.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    column_->addWidget(new LocationWidget);
    column_->addWidget(labsHint(s.location_hint()));
    column_->addSpacing(24);

    rows_[Row::Route] = new NXListTile({ .onTap = [this] { showNetworkHost(); },
        .shape = buildOptionBgTop(),
        .title = s.network_route_title(),
        .trailing = labsTrailing(buildRowValue(LabsPresenter::currentRouteName())) });
    rows_[Row::Proxy] = new NXListTile({ .onTap = [this] { openProxySettings(); },
        .shape = buildOptionBgBottom(),
        .title = s.proxy_settings(),
        .trailing = labsTrailing(nullptr) });
    column_->addWidget(rows_[Row::Route]);
    column_->addWidget(rows_[Row::Proxy]);
    column_->addWidget(labsHint(s.network_route_hint()));
    column_->addSpacing(24);

    // The switch's own new value is ignored: its handler and the row's tap both call toggleFps(),
    // and each build sets the switch from fpsOn, so the presenter's value is the one that counts.
    fpsSwitch_
        = new NXSwitchWidget(presenter_->fpsOn.get(), [this](bool) { presenter_->toggleFps(); });
    rows_[Row::Fps] = new NXListTile({ .onTap = [this] { presenter_->toggleFps(); },
        .shape = buildOptionBg(),
        .title = s.show_fps(),
        .trailing = fpsSwitch_ });
    column_->addWidget(rows_[Row::Fps]);

    // While signed out no Reset entry is made, and row(Row::Reset) returns null from the hash.
    if (session_.signedIn()) {
        column_->addSpacing(24);
        QWidget *end = nullptr;
        // A running synchronisation changes just the row's end. The tap stays connected, and
        // resetSync() is what turns it away.
        if (shownSyncing_) {
            end = new QWidget;
            auto *layout = new QHBoxLayout(end);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            QLabel *text = buildRowValue(s.sync_ing());
            layout->addWidget(text);
            layout->addWidget(new ActivityIndicator(7));
        } else {
            end = labsTrailing(nullptr);
        }
        rows_[Row::Reset] = new NXListTile({ .onTap = [this] { resetSync(); },
            .shape = buildOptionBg(),
            .title = s.sync_reset_title(),
            .trailing = end });
        column_->addWidget(rows_[Row::Reset]);
    }

    column_->addSpacing(24);
    rows_[Row::UnSyncBills]
        = new NXListTile({ .onTap = [this] { gotoPage(this, new UnSyncBillListPage(session_)); },
            .shape = buildOptionBgTop(),
            .title = s.title_un_sync_bills(),
            .trailing = labsTrailing(nullptr) });
    rows_[Row::UserLog]
        = new NXListTile({ .onTap = [this] { gotoPage(this, new UserLogPage(session_)); },
            .shape = buildOptionBgBottom(),
            .title = s.user_log_title(),
            .trailing = labsTrailing(nullptr) });
    column_->addWidget(rows_[Row::UnSyncBills]);
    column_->addWidget(rows_[Row::UserLog]);
    column_->addStretch(1);
    // Shown now rather than on the layout's next turn, so that a row can take the keys.
    if (isVisible()) {
        for (int i = 0; i < column_->count(); ++i) {
            if (QWidget *w = column_->itemAt(i)->widget())
                w->show();
        }
    }
    // Comes last because a hidden widget can't take the keyboard focus: the new rows have to be in
    // rows_ and shown first.
    keys.restore(rows_);
}

void LabsPage::showNetworkHost()
{
    auto *dialog = new QWidget;
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(S::current().network_route_title()));
    for (const Host &route : ServerHostConfig::getSelectHostList()) {
        // The route is captured by value: the tap comes after the loop has ended, when a reference
        // to its variable would dangle.
        layout->addWidget(new NXSimpleDialogOption(route.label, [this, dialog, route] {
            closeRoute(dialog);
            LabsPresenter::chooseRoute(route);
            // Asked for by hand, as none of the page's watches follows the route; build() reads
            // the new name through currentRouteName().
            redraw();
        }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, dialog, { .barrierDismissible = true, .showAsDialog = true });
}

void LabsPage::openProxySettings()
{
    showSheet(this, new ProxySettingsPage, { .barrierDismissible = false, .showAsDialog = true });
}

void LabsPage::resetSync()
{
    if (presenter_->checkReset() != LabsPresenter::ResetCheck::Ready)
        return;
    // The reset belongs to the user who tapped it.
    const AskedBy tappedBy = presenter_->resetAsker();
    const S &s = S::current();
    // The answer comes later, so tappedBy travels by value: if the account changes while the
    // dialog is open, runReset() is still given the asker of the original tap. Passing `this` to
    // whenDone() names the page as the answer's receiver.
    whenDone(showDialogReact(this, s.sync_reset_title(), s.sync_reset_confirm_msg(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this, tappedBy](bool confirmed) {
            if (confirmed)
                presenter_->runReset(tappedBy);
        });
}
