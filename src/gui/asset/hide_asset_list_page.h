#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>

class Asset;
class Database;
class HideAssetListPresenter;
class NXAppBar;
class NXRefreshAppBarButton;
class NXRefreshIndicator;
class QScrollArea;

// The hidden accounts: grouped by kind with foldable headers, each row opening the account, with
// "Cancel Hide" in its menu; an empty hint with a link to the help page when nothing is hidden.
// The refresh button and pulling the list down past its top ask the server at once; opening the
// page and the account events follow the 12-hour rule of HideAssetListPresenter.
class HideAssetListPage : public BasePage
{
    Q_OBJECT

public:
    // `db` null: the application's database; the user signed in to `session` is read when the
    // page is made.
    explicit HideAssetListPage(
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    HideAssetListPresenter *presenter() const { return presenter_; }
    QWidget *listContent() const { return content_; }
    // Pulling the list down past its top forces a refresh from the server.
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    // The help page about hidden accounts, in the system browser.
    static void openGuide();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override { rebuild(); }
    void applyTheme() override { rebuild(); }

private:
    void rebuild();
    QWidget *buildGroupHeader(int index);
    // The pull's forced refresh, done when the load has ended.
    QCoro::Task<> pullRefresh();

    Database *db_;
    UserSession &session_;
    HideAssetListPresenter *presenter_;
    NXAppBar *bar_;
    NXRefreshAppBarButton *refresh_;
    QWidget *help_;
    QScrollArea *scroll_;
    NXRefreshIndicator *indicator_;
    QWidget *content_ = nullptr;
};
