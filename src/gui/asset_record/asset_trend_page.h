#pragma once

#include "base/asset_record/asset_trend_data_loader.h"
#include "gui/navigation/base_page.h"

#include <QList>

#include <functional>
#include <optional>

class AssetTrendChartWrapper;
class AssetTrendPresenter;
class AssetTrendTipsWidget;
class BalanceSheetWidgetStyle1;
class Database;
class DateFilterPickWidget;
class NXAppBar;
class NXRefreshAppBarButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class UserSession;

// How assets, liabilities and net assets developed over a period: the period bar as the title,
// the chart card, the tip card, and one month card per month on a timeline, newest first (the
// current month's live sheet first while the period reaches today). The stored month-end
// balances are downloaded again on opening when due and on the refresh button; a saved or reset
// asset line ("asset_trend.refresh") reloads the months.
class AssetTrendPage : public BasePage
{
    Q_OBJECT
public:
    // `liveSheet`: the current month's sheet of the account list (none: no live card). `db` null:
    // the application's database. `session`: the signed-in user whose months are shown.
    AssetTrendPage(std::optional<BalanceSheet> liveSheet, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);
    ~AssetTrendPage() override;

    // Opens the trend over `context` with `liveSheet`: nothing while asset records are switched
    // off (unless `forceOpen`); first the set-up guide while the server has not prepared the
    // records, the trend after it.
    static void start(QWidget *context, std::optional<BalanceSheet> liveSheet, UserSession &session,
        bool forceOpen = false);

    AssetTrendPresenter *presenter() const { return presenter_; }
    AssetTrendChartWrapper *chartCard() const { return chart_; }
    AssetTrendTipsWidget *tipsCard() const { return tips_; }
    QList<BalanceSheetWidgetStyle1 *> tiles() const { return tiles_; }
    DateFilterPickWidget *periodBar() const { return period_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QWidget *filterAction() const { return filter_; }
    // The period drawer, as the filter action opens it.
    void openPeriodDrawer();
    // The label of the period bar for `period`: a custom range other than the last two years as
    // its start and end months joined by " ~ ", else none (the bar's own).
    static std::optional<QString> periodLabel(const DateFilter &period);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void rebuildList();
    void updateFilterTint();

    UserSession &session_;
    AssetTrendPresenter *presenter_;
    NXAppBar *bar_;
    DateFilterPickWidget *period_;
    QWidget *filter_;
    NXRefreshAppBarButton *refresh_ = nullptr;
    QWidget *help_;
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *list_;
    AssetTrendChartWrapper *chart_;
    AssetTrendTipsWidget *tips_ = nullptr;
    QList<BalanceSheetWidgetStyle1 *> tiles_;
    QWidget *footer_ = nullptr;
};
