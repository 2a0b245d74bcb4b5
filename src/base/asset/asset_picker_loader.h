#pragma once

#include "base/asset/asset_picker_filter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Database;
class UserSession;

// How the account picker shows its accounts: 1 a grid, 2 a list; none until the user chose.
// Kept per user under "choose_asset_mode".
namespace AssetPickerMode {
inline constexpr int kGrid = 1;
inline constexpr int kList = 2;
std::optional<int> stored();
void store(int mode);
} // namespace AssetPickerMode

// Where the account picker's entries come from: the stored accounts of every status but debts
// and loans, passed through the picker's filter; and from the server (shown accounts), stored
// (`AssetDao::savePreviewList`), stamped ("time_last_refresh_asset") and joined by the stored
// hidden accounts, so a refreshed list holds only statuses 0 and 2.
class AssetPickerLoader
{
public:
    AssetPickerLoader(Database *db, QString userId, UserSession &session, AssetPickerFilter filter);

    const AssetPickerFilter &filter() const { return filter_; }
    QList<ChooseAssetItem> loadLocal() const;
    // None when the server refused or could not be reached, or when the list was asked for
    // before a change of visibility was confirmed (asset_visibility::ListAsked): the local list
    // stays.
    QCoro::Task<std::optional<QList<ChooseAssetItem>>> loadRemote() const;
    // Fewer than 2 entries: always; else when the last successful load is 12 hours old.
    static bool needRefresh(qsizetype shownItems) { return assetPickerNeedsRefresh(shownItems); }

private:
    Database *db_;
    QString userId_;
    UserSession &session_;
    AssetPickerFilter filter_;
};
