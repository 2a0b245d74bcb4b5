#pragma once

#include "base/asset/asset_sort_presenter.h"
#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

class AssetSortModel;
class CategorySortListView;
class Database;
class NXAppBar;
class ProcessButton;
class QLabel;

// The sort page of one kind of account (for debts and loans, of one sub-type) of one status:
// the hint, the accounts as rows dragged by the handle at their right end (or Alt+Up / Alt+Down),
// and once the order changed "Save order", which saves on the server, then locally, and closes
// the page. Leaving without saving drops the new order. See AssetSortPresenter.
class AssetSortPage : public BasePage
{
    Q_OBJECT
public:
    // `stype` below 0: any sub-type; `status` 0 shown, 1 finished, 2 hidden. `db` null, `userId`
    // empty: the application's database and the user signed in to `session`.
    AssetSortPage(int type, UserSession &session, int stype = -1, int status = 0,
        Database *db = nullptr, QString userId = QString(), QWidget *parent = nullptr);

    AssetSortPresenter *presenter() const { return presenter_; }
    CategorySortListView *listView() const { return list_; }
    ProcessButton *saveButton() const { return save_; }
    QWidget *bottomBar() const { return bottom_; }
    NXAppBar *appBar() const { return bar_; }

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    int type_;
    AssetSortPresenter *presenter_;
    NXAppBar *bar_;
    QLabel *hint_;
    AssetSortModel *model_;
    CategorySortListView *list_;
    QWidget *bottom_;
    ProcessButton *save_;
};
