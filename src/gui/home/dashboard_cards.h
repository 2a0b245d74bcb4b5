#pragma once

#include "base/book/user_session.h"
#include "base/home/dashboard_rules.h"
#include "base/home/home_page_data_loader.h"
#include "base/records/time_range_statistics.h"
#include "base/utils/state_holder.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class ActivityIndicator;
class BudgetCategoryCompareChart;
class BudgetCategoryListTableWidget;
class BudgetSetV2;
class Database;
class HomeBudgetEntryState;
class HomeBudgetWidgetPC;
class HomeTimeProvider;
class PartQueue;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class StatBarChartView;
class StatPieChart;
class SwitchButton;
class UserBudget;

// The dashboard column of the desktop home and its cards. Every card watches the desktop home
// data (`homeDataProvider`) and draws again when they change; only the category pie computes
// something of its own (the category statistics of the data's bills, in memory).

// The expense, income and balance tiles of the home period (`DashboardSummaryWidget`), in one
// row of equal widths; a tap on any opens the statistics at the home period (by the keyboard: one
// Tab stop, outlined, opened by Return, Enter or Space). Their figures are
// never cut: where a row is too narrow for them the figures are drawn a little smaller (16 down
// to 13 pixels), then the tiles leave out their icons, then they stand one under the other.
class DashboardSummaryWidget : public QWidget
{
    Q_OBJECT
public:
    DashboardSummaryWidget(StateHolder<HomePageDataList> &data, std::function<void()> onTap,
        QWidget *parent = nullptr);

    // While the home data are loading the tiles show their titles without figures.
    void setLoading(bool loading);
    // The tiles' value texts: expense, income, balance (empty while loading).
    QStringList valueTexts() const;
    // How the tiles are laid out at a width: 3 in a row or 1 (one under the other), with or
    // without their icons, the figures' pixel size.
    struct Shape
    {
        int columns = 3;
        bool icons = true;
        int valuePixels = 16;
    };
    Shape shapeFor(int width) const;
    // The tiles' boxes and the box of a tile's title and figure, at the present width.
    QList<QRectF> tileRects() const;
    QRectF valueRect(int tile) const;
    QFont valueFontInUse() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> onTap_;
    bool loading_ = false;
    double spend_ = 0;
    double income_ = 0;
    double balance_ = 0;
};

// The bar chart card of the period (`DailyBarChartDashBoard`): the title "Expense&Income" over
// the day, month or year chart that the period calls for (dashboard::buildDashboardChart, taken
// from the loader's models when they belong to the data); absent, title included, when there is
// none and while the home data are loading. The chart view is made when there first is a chart
// to show.
class DailyBarChartDashBoard : public QWidget
{
    Q_OBJECT
public:
    // `config` gives the current book's range settings for the day chart; `models` (may be
    // null) the charts worked out with the data.
    DailyBarChartDashBoard(StateHolder<HomePageDataList> &data,
        std::function<std::optional<BookConfig>()> config,
        const StateHolder<HomeDashboardModels> *models = nullptr, QWidget *parent = nullptr);

    void setLoading(bool loading);
    // New data are drawn this long after they come (0, the default: at once), so that the
    // chart is a frame of its own after the frame that takes the data.
    void setUpdateDelay(int ms) { updateDelayMs_ = ms; }
    // With a delay, new data are drawn as a part of `parts` (not owned; null: on a timer).
    void setPartQueue(PartQueue *parts);
    dashboard::BarChart chartKind() const { return kind_; }
    // Null until there is a chart to show.
    StatBarChartView *chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void show(const HomePageDataList &data);

    StateHolder<HomePageDataList> &data_;
    std::function<std::optional<BookConfig>()> config_;
    const StateHolder<HomeDashboardModels> *models_;
    QLabel *title_;
    StatBarChartView *chart_ = nullptr;
    bool loading_ = false;
    dashboard::BarChart kind_ = dashboard::BarChart::None;
    int updateDelayMs_ = 0;
    QPointer<PartQueue> parts_;
    quint64 updateTurn_ = 0; // raised by every change: a delayed drawing of older data is dropped
};

// One row of the pie's short list (`CategoryStatItemSimpleWidget`): a dot 10 across in the
// colour of its slice, the category's name and its value. A row too narrow for its text
// shortens the name; the value stays whole.
class CategoryStatItemSimpleWidget : public QWidget
{
    Q_OBJECT
public:
    CategoryStatItemSimpleWidget(
        const CategoryStat &stat, int kind, int position, QWidget *parent = nullptr);

    QColor dotColor() const { return color_; }
    QString text() const { return text_; }
    // The text as painted at the present width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    QString name_;
    QString value_;
    QString text_;
};

// The category pie card (`CategoryPieChartDashBoard`): the pie of the expense or income
// categories of the home data (chosen with the switch under it, expense at first), beside the
// first 5 categories, headed "Top 5" when there are more; "No expenditure data" or "No revenue
// data" when the period has no category of either kind. While the home data are loading, and
// when a computation fails, the activity indicator. The pie itself is made when there first are
// categories to draw. A card too narrow for the pie, its labels whole, beside the list puts the
// list under the pie. Without a computation of its own the card takes the statistics the loader
// worked out with the data (`models`), and computes them only for data without models.
class CategoryPieChartDashBoard : public QWidget
{
    Q_OBJECT
public:
    // Computes the statistics of a list (see `defaultCompute`).
    using Compute = std::function<TimeRangeStatistics(const HomePageDataList &)>;

    // `compute` null: the loader's statistics (`models`), else `defaultCompute` of `session`.
    CategoryPieChartDashBoard(StateHolder<HomePageDataList> &data, Compute compute,
        UserSession &session, QWidget *parent = nullptr,
        const StateHolder<HomeDashboardModels> *models = nullptr);

    void setLoading(bool loading);
    // New data are computed and drawn this long after they come (0, the default: at once).
    void setUpdateDelay(int ms) { updateDelayMs_ = ms; }
    // With a delay, new data are drawn as a part of `parts` (not owned; null: on a timer).
    void setPartQueue(PartQueue *parts);
    bool showsIncome() const { return income_; }
    void setIncome(bool income);
    const std::optional<TimeRangeStatistics> &statistics() const { return stat_; }
    // Null until there are categories to draw.
    StatPieChart *pie() const { return pie_; }
    QLabel *noDataLabel() const { return noData_; }
    QLabel *topHeading() const { return heading_; }
    QList<CategoryStatItemSimpleWidget *> rows() const;
    // True while the top list stands under the pie (a card too narrow for both side by side
    // with the pie's labels whole).
    bool stacksList() const;
    ActivityIndicator *indicator() const { return indicator_; }
    SwitchButton *kindSwitch() const { return switch_; }

    // LocalStatHelper on the application's database for the user and the current book of
    // `session`, read at each computation.
    static Compute defaultCompute(UserSession &session);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void compute(const HomePageDataList &data);
    void redraw();
    // Puts the top list beside the pie, or under it when the pie beside it would cut labels.
    void fitArea();

    StateHolder<HomePageDataList> &data_;
    Compute compute_;
    bool ownCompute_;
    const StateHolder<HomeDashboardModels> *models_;
    std::optional<TimeRangeStatistics> stat_;
    bool income_ = false;
    bool loading_ = false;
    int updateDelayMs_ = 0;
    QPointer<PartQueue> parts_;
    quint64 updateTurn_
        = 0; // raised by every change: a delayed computation of older data is dropped
    QHBoxLayout *area_;
    StatPieChart *pie_ = nullptr;
    QLabel *noData_;
    QLabel *heading_;
    QWidget *list_;
    QVBoxLayout *rows_;
    ActivityIndicator *indicator_;
    SwitchButton *switch_;
};

// The dashboard column (`MainDashBoardPage`): the summary tiles, the bar chart card, a gap of
// 12, the category pie card, the desktop budget card, the budget-versus-expense chart, the
// category budget table and the list footer, 12 from the sides, scrolling as one. The budget
// chart and table are made when the budget card first has a set.
class MainDashBoardPage : public QWidget
{
    Q_OBJECT
public:
    // `db` and `context` are the budget card's (null: the application's database, the user and
    // the current book of `session`); `compute` null: the pie's statistics of `models` (the
    // loader's, may be null), else its `defaultCompute`.
    MainDashBoardPage(StateHolder<HomePageDataList> &data, HomeTimeProvider &homeTime,
        UserSession &session, CategoryPieChartDashBoard::Compute compute = nullptr,
        Database *db = nullptr, std::function<HomeLoadContext()> context = nullptr,
        QWidget *parent = nullptr, const StateHolder<HomeDashboardModels> *models = nullptr);

    DashboardSummaryWidget *summary() const { return summary_; }
    DailyBarChartDashBoard *barChart() const { return bar_; }
    CategoryPieChartDashBoard *pieCard() const { return pie_; }
    HomeBudgetWidgetPC *budgetCard() const { return budget_; }
    // Loads the budget card (after the first frame).
    void loadBudget();
    // The summary, bar chart and pie cards' loading look, until the home data have arrived; when
    // they have (and whenever they change), the summary at once and the charts each a part of
    // its own after it (`Timers::kNextPartMs` apart).
    void setLoading(bool loading);
    // The charts' parts take their turns in `parts` (not owned; null: timers of their own).
    void setPartQueue(PartQueue *parts);

private:
    void showBudgets(const std::optional<BudgetSetV2> &set);

    DashboardSummaryWidget *summary_;
    DailyBarChartDashBoard *bar_;
    CategoryPieChartDashBoard *pie_;
    HomeBudgetEntryState *budgetState_;
    HomeBudgetWidgetPC *budget_;
    QVBoxLayout *column_ = nullptr;
    BudgetCategoryCompareChart *compare_ = nullptr;
    BudgetCategoryListTableWidget *table_ = nullptr;
    std::function<void(const UserBudget &)> openBudgetBills_;
    QPointer<PartQueue> parts_;
    quint64 chartTurn_ = 0; // raised by every change of the loading look
};
