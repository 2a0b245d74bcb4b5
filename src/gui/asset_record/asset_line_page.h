#pragma once

#include "base/records/asset.h"
#include "gui/navigation/base_page.h"

#include <QString>

class ActivityIndicator;
class AssetLineChartWidget;
class AssetLinePresenter;
class CardFrame;
class Database;
class NXAppBar;
class ProcessButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RangeYearSwitchWidget;
class UserSession;

// The month-end balances of one account over a range of years (`AssetLinePresenter`): the chart,
// the column header, one row per month and the action bar ("View Rules" and "Manually Adjust";
// in adjust mode Save when something was typed, Reset and Cancel). The year switch is in the app
// bar while adjust mode is off.
class AssetLinePage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    // `session`: the signed-in user the rows' bill lists follow.
    AssetLinePage(Asset asset, QString userId, QString baseCurrency, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    AssetLinePresenter *presenter() const { return presenter_; }
    AssetLineChartWidget *chart() const { return chart_; }
    RangeYearSwitchWidget *yearSwitch() const { return yearSwitch_; }
    // The month rows as shown, in order.
    QList<QWidget *> rowWidgets() const;
    QWidget *actionBar() const { return actions_; }

    // The routines behind the bar's buttons and a row's value.
    void showRules();
    void saveAdjust();
    void resetAdjust();
    void showInputMoney(qsizetype rowIndex);

protected:
    void onStart() override;
    void retranslate() override;
    // Builds the month rows and the action bar again in the new theme's colours.
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void rebuildRows();
    void rebuildActions();
    void fitChartHeight();

    UserSession &session_;
    AssetLinePresenter *presenter_;
    NXAppBar *bar_;
    QLabel *title_;
    QLabel *subtitle_;
    RangeYearSwitchWidget *yearSwitch_;
    QScrollArea *scroll_;
    ActivityIndicator *busy_;
    CardFrame *chartCard_;
    AssetLineChartWidget *chart_;
    QWidget *empty_;
    QVBoxLayout *rows_;
    QWidget *actions_;
    QHBoxLayout *actionRow_;
    qint64 shownRevision_ = -1;
};
