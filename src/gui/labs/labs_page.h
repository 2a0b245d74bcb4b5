#pragma once

#include "gui/navigation/base_page.h"

#include <QHash>

class Database;
class DataSyncerV2;
class LabsPresenter;
class NXAppBar;
class NXSwitchWidget;
class RowSurface;
class UserSession;
class QVBoxLayout;

// The labs page: the technical settings and diagnostics. Top to bottom: the network region with
// its hint, the route in use (a tap chooses another), the HTTP proxy (a dialog), the frame-rate
// overlay switch; while signed in, the guarded reset of the synchronisation (its end shows a
// running synchronisation); the unsynchronised bills and the user's log. Rebuilt when the region,
// the synchronisation state, the switch or the language changes. Rules in `LabsPresenter`.
class LabsPage : public BasePage
{
    Q_OBJECT
public:
    enum class Row { Route, Proxy, Fps, Reset, UnSyncBills, UserLog };

    // `syncer` null: the application's synchroniser; `db` null: the application's database.
    explicit LabsPage(UserSession &session, DataSyncerV2 *syncer = nullptr, Database *db = nullptr,
        QWidget *parent = nullptr);

    LabsPresenter *presenter() const { return presenter_; }
    // A row of the page, null when it is not shown (the reset while signed out).
    RowSurface *row(Row row) const { return rows_.value(row); }
    NXSwitchWidget *fpsSwitch() const { return fpsSwitch_; }

    // The route chooser.
    void showNetworkHost();
    void openProxySettings();
    // The reset row's tap: refused while syncing or too soon, else confirmed, then run.
    void resetSync();

protected:
    // A sign-in or a sign-out redraws the rows (the reset is offered to a signed-in user only).
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    void redraw();
    void build();

    UserSession &session_;
    LabsPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *content_;
    QVBoxLayout *column_;
    QHash<Row, RowSurface *> rows_;
    NXSwitchWidget *fpsSwitch_ = nullptr;
    bool shownSyncing_ = false;
    bool building_ = false;
    bool buildAgain_ = false;
};
