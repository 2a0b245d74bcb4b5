#pragma once

#include "base/records/import_pack.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>

// The import sources the server offers, asked for every time the sheet opens (nothing is kept
// here): each row shows the source's icon (24 square) and name; a tap hands the source to
// `onPick` (the opener closes the sheet). A refused list shows "No data". `userId`: the
// signed-in user's id (empty when none).
class ImportPlatformListSheet : public AbsListSheet<ImportPlatform>
{
    Q_OBJECT
public:
    ImportPlatformListSheet(const QString &title, const QString &userId,
        std::function<void(const ImportPlatform &)> onPick, QWidget *parent = nullptr);

protected:
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const ImportPlatform &item, int index) const override;
    void onItemTapped(const ImportPlatform &item, int index) override;

private:
    QString userId_;
    std::function<void(const ImportPlatform &)> onPick_;
};
