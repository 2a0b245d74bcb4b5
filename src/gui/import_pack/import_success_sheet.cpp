/*
 * Tells the user that the import succeeded and follows the synchronisation while the sheet is
 * open. The constructor lays out the fixed parts and leaves a slot for the status tile, which
 * `showSync` refills at the start and at each state change.
 */
#include "gui/import_pack/import_success_sheet.h"

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/sync/sync_state.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"

#include <QLabel>
#include <QVBoxLayout>

ImportSuccessSheet::ImportSuccessSheet(std::function<void()> afterClose, QWidget *parent)
    : QWidget(parent)
    , afterClose_(std::move(afterClose))
    , indicator_(new ActivityIndicator(8))
{
    setObjectName(QStringLiteral("ImportSuccessSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(12);
    column->addWidget(new SimpleSheetHeaderWidget(
        S::current().import_success_title(), QString(), ActionItem { .customView = indicator_ }));
    // A layout of its own holds the tile's place between the header and the tip below, however
    // often the tile is replaced.
    syncBox_ = new QVBoxLayout;
    syncBox_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(syncBox_);
    column->addWidget(new TileTipsItemWidget({ S::current().import_success_manage_tip(), QString(),
        ServerHostConfig::getResUrl(QStringLiteral("ic_import_mana.svg")) }));
    column->addWidget(
        new SimpleSheetConfirmButtonWidget(S::current().common_i_see(), [this] { confirm(); }));
    // Needs `syncBox_` in place. The present state is shown first, then the watch takes over.
    showSync(syncStateProvider().get().syncing);
    syncStateProvider().watch(this, [this](const SyncState &state) { showSync(state.syncing); });
}

void ImportSuccessSheet::confirm()
{
    // Copied before closing, because the member goes with the sheet if closing destroys it;
    // nothing of the sheet is touched afterwards.
    const std::function<void()> after = afterClose_;
    closeRoute(this);
    if (after)
        after();
}

void ImportSuccessSheet::showSync(bool syncing)
{
    indicator_->setVisible(syncing);
    // The tile is made anew with the text of the state.
    syncText_
        = syncing ? S::current().import_success_syncing() : S::current().import_success_synced();
    // Deleting a widget also takes it out of its layout, so the slot holds one tile. On the first
    // call there is none yet.
    if (syncTile_)
        delete syncTile_;
    syncTile_ = new TileTipsItemWidget({ syncText_, QString(),
        ServerHostConfig::getResUrl(QStringLiteral("ic_import_success.svg")) });
    syncBox_->addWidget(syncTile_);
}
