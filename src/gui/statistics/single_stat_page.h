#pragma once

#include "base/book/user_session.h"
#include "base/statistics/category_date_provider.h"
#include "base/statistics/single_stat_presenter.h"
#include "gui/navigation/base_page.h"

#include <memory>

class AbsRangeBillList;
class BillListView;
class CategoryDateFilterPanel;
class IconButton;
class MonthSlider;
class NXAppBar;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SingleStatCategoryPieChart;
class SingleStatDimLayer;
class SingleStatePageHeader;
class SingleStatTimeBarChart;
class Database;

// The statistics of one category, tag, tag group, member or account over the period of
// `categoryDateProvider`: under the app bar (title and subject, the period's dates for a range,
// the filter icon that opens the period panel, tinted for a period other than a year or month)
// a strip of year and month chips, then a card with the headline figures, the time chart and the
// category pie, then the bills grouped by day (a month) or by month. Shows nothing until the
// first load ends; reloads once per burst of changes of the stored bills
// (`BillEvents::onStoredBillsChanged`). When the last such page closes the period returns to the
// current year.
class SingleStatPage : public BasePage
{
    Q_OBJECT
public:
    // `session`: the signed-in user whose bills are counted and listed.
    SingleStatPage(SingleStatSubject subject, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);
    ~SingleStatPage() override;

    // Opens the page of a member (the member's bill sheet, the bill detail sheet) or of an
    // account (the account pages).
    static void startBookMember(QWidget *context, const BookMember &member);
    static void startAsset(QWidget *context, const Asset &asset);

    SingleStatPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    IconButton *filterButton() const { return filter_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }
    CategoryDateFilterPanel *panel() const { return panel_; }
    MonthSlider *slider() const { return slider_; }
    SingleStatePageHeader *header() const { return header_; }
    SingleStatTimeBarChart *timeChart() const { return chart_; }
    SingleStatCategoryPieChart *categoryPie() const { return pie_; }
    BillListView *billList() const { return list_; }
    QLabel *emptyText() const { return empty_; }
    QLabel *tagsStatText() const { return tagsStat_; }
    QWidget *card() const { return card_; }
    QWidget *dimLayer() const;
    // Opens or closes the period panel (the filter icon, a tap on the dimmed page).
    void setPanelOpen(bool open);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const std::optional<SingleStatResult> &result);
    void updateTitle();
    void placeLayers();
    void arrangeCharts();

    std::unique_ptr<CategoryDateUse> periodUse_;
    SingleStatPresenter *presenter_;
    NXAppBar *bar_;
    QLabel *title_;
    QLabel *subtitle_;
    IconButton *filter_;
    QWidget *body_;
    QScrollArea *scroll_;
    QWidget *strip_;
    MonthSlider *slider_;
    SingleStatDimLayer *dim_;
    CategoryDateFilterPanel *panel_;
    QWidget *card_;
    SingleStatePageHeader *header_;
    QBoxLayout *charts_;
    SingleStatTimeBarChart *chart_;
    SingleStatCategoryPieChart *pie_;
    QLabel *tagsStat_;
    BillListView *list_;
    QLabel *empty_;
    QLabel *error_;
    bool desktopRow_ = false;
};
