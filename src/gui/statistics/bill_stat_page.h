#pragma once

#include "base/book/user_session.h"
#include "base/records/book.h"
#include "base/records/filter/date_filter.h"
#include "base/records/time_range_statistics.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "base/statistics/stat_presenter.h"
#include "gui/navigation/base_page.h"

#include <QList>

#include <memory>
#include <optional>

class BillStatCurrencyActionButton;
class BillStatFilterList;
class CategoryPieChartWrapper;
class CategoryStatWidget;
class Database;
class DateFilterPickWidget;
class MemberPieChartWrapper;
class NXAppBar;
class QLabel;
class QVBoxLayout;
class StatDateFilterPickWidget;
class StatDetailTable;
class StatFilterActionButtonForMobile;
class StatFilterHolders;
class StatChartCard;
class StatPresenter;
class StatTitleWidget2;
class StatTopItemsWidget;
class SyncIngActionButton;

// The statistics page: for the period, books, members and currency of its five holders (which
// live and die with it), the overview, the time chart, the member pie (two members or more),
// the category pie with one row per category of the kind shown, and the period table. The
// app bar's title switches between the period's month and its year; its actions are the sync
// indicator (while a synchronisation runs), the currency button (two currencies or more in the
// period) and, on phone-like layouts, the filter button that opens the phone filter page. The
// list ends with a 48-high space and the view kit's list footer. The period bar steps months and
// years; on wider layouts the filter column sits at the right and applies its choices at once.
// Reloads on every bump of the refresh holder and after every change of the stored bills
// (`BillEvents::onStoredBillsChanged`: "bill.add" too), once per burst. A result whose category
// list of the kind shown is empty switches the kind, so a period of incomes only opens on incomes.
// The chart draws the period (and book configuration) its figures were computed for, not the one
// held now.
class BillStatPage : public BasePage
{
public:
    // Starts on `initial` (none: the current month) and `book` (none: the current book of
    // `session`, whose signed-in user the figures and the bill sheets are for).
    explicit BillStatPage(UserSession &session, std::optional<DateFilter> initial = std::nullopt,
        Database *db = nullptr, std::optional<Book> book = std::nullopt, QWidget *parent = nullptr);
    ~BillStatPage() override;

    StatFilterHolders &holders() const { return *holders_; }
    StatPresenter &presenter() const { return *presenter_; }
    const TimeRangeStatistics &statistics() const { return stat_; }
    int kind() const { return kind_; }
    void setKind(int kind);

    // The views, for tests and screenshots.
    DateFilterPickWidget *periodBar() const;
    StatTitleWidget2 *titleSwitch() const { return title_; }
    BillStatFilterList *filterColumn() const { return column_; }
    MemberPieChartWrapper *memberCard() const { return members_; }
    CategoryPieChartWrapper *categoryCard() const { return categories_; }
    StatDetailTable *table() const { return table_; }
    StatTopItemsWidget *overview() const { return overview_; }
    QList<CategoryStatWidget *> categoryRows() const;
    QLabel *naturalMonthNote() const { return note_; }
    BillStatCurrencyActionButton *currencyButton() const { return currency_; }
    StatFilterActionButtonForMobile *filterButton() const { return filterButton_; }
    SyncIngActionButton *syncAction() const { return sync_; }
    NXAppBar *appBar() const { return bar_; }
    QWidget *listFooter() const { return footer_; }
    // Whether the phone-like layout holds (a phone in portrait, a small tablet).
    bool isPhoneLike() const;
    // The chart card of the series (day, month or year), null without a series.
    StatChartCard *chartCard() const { return chart_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void onGetData(const StatResult &result);
    void rebuild();
    // The parts of `rebuild`, top to bottom: the note, currency button and overview; the chart
    // card and the period table; the member pie and the category pie; the category rows (kept
    // across rebuilds, each given the entry of its place).
    void rebuildSummary();
    void rebuildChart();
    void rebuildSeries();
    void rebuildTable();
    void rebuildPies();
    void rebuildRows();
    // The first figures that came while the page fades in, shown a part per turn of the event
    // loop (the chart card first), each after the loop rested, so that no frame lays out and
    // paints the whole filled page.
    void fillInTurns();
    void fillPartsFrom(int generation, QList<void (BillStatPage::*)()> parts);
    void layoutForWidth();
    // The filters of the page's sheets: its period, books, members and currency of the moment.
    bill_sheets::SheetFilters sheetFilters() const;
    void openBillsOfDay(qint64 time);
    void onClickCateStatLayout(const CategoryStat &entry, int index);
    void showBillListByCategory(const CategoryStat &entry);
    void openBillsOfMember(const MemberStat &member, int kind);

    Database *db_;
    UserSession &session_;
    std::optional<DateFilter> initial_;
    std::unique_ptr<StatFilterHolders> holders_;
    StatPresenter *presenter_;
    TimeRangeStatistics stat_;
    // The filters `stat_` was computed for (the chart draws their period).
    StatRequest statFor_;
    bool painted_ = false; // the page's first frame is on the screen
    bool fillOnPaint_ = false; // the first figures came before it
    bool filled_ = false; // the first figures were shown
    bool chartShown_ = false; // a series was drawn in the chart (the first one grows less)
    int fillGeneration_ = 0; // parts of `fillInTurns` still to come run while it is unchanged
    int kind_ = 0;
    NXAppBar *bar_;
    QWidget *scroll_ = nullptr;
    SyncIngActionButton *sync_;
    StatTitleWidget2 *title_;
    BillStatCurrencyActionButton *currency_;
    StatFilterActionButtonForMobile *filterButton_;
    StatDateFilterPickWidget *periodBar_;
    QLabel *note_;
    StatTopItemsWidget *overview_;
    QVBoxLayout *chartSlot_;
    StatChartCard *chart_ = nullptr;
    MemberPieChartWrapper *members_;
    CategoryPieChartWrapper *categories_;
    QWidget *rowsBox_;
    QVBoxLayout *rows_;
    StatDetailTable *table_;
    BillStatFilterList *column_;
    QWidget *footer_;
};
