#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

class ActivityIndicator;
struct BillPage;
class BillListStatSummaryWidget;
class BillListView;
class Database;
class DateFilterPanel;
class EmptyListHintWidget;
class MoreFilterPanel;
class NXAppBar;
class SearchFilterButton;
class SearchPresenter;
class SearchWidgetInList;
class QWidget;

// The local bill search: the app bar (a small indicator while a synchronisation runs), the
// Date, Filter and Books entries, and under them the search box, the summary of the matches and
// the matches grouped by month on the shared bill rows, read page by page as they scroll into
// view (the summary from the figures of every match). The Date and Filter entries drop their
// panels over the list behind a dimming layer; a tap on the layer or Escape closes them. The box
// searches 200 ms after the typing stops, Enter at once; the first search runs 300 ms after the
// page opens and covers every bill of the current book. Bill changes and a finished
// synchronisation search again with the current filters. A busy mark shows while a search runs.
// Without matches the list's place says why: nothing found for the keyword, nothing matches the
// filters, no bill yet, or the search failed (with "Retry").
class SearchPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database. `session`: the signed-in user and the current
    // book the page searches for.
    explicit SearchPage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~SearchPage() override;

    SearchPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    SearchFilterButton *dateEntry() const { return dateEntry_; }
    SearchFilterButton *filterEntry() const { return filterEntry_; }
    SearchFilterButton *booksEntry() const { return booksEntry_; }
    SearchWidgetInList *searchBox() const { return search_; }
    BillListStatSummaryWidget *summary() const { return summary_; }
    BillListView *resultList() const { return list_; }
    // In the list's place when there is no match: why (hidden while a search runs).
    EmptyListHintWidget *emptyView() const { return empty_; }
    DateFilterPanel *datePanel() const { return datePanel_; }
    MoreFilterPanel *morePanel() const { return morePanel_; }
    QWidget *dimLayer() const;
    QWidget *busyMark() const;

    // The entries' taps.
    void toggleDatePanel();
    void toggleMorePanel();
    // Closes both panels.
    void closePanels();
    // Opens the book chooser (multiple choice, "Select all" and Confirm).
    void chooseBook();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showResults();
    // Puts the rows of `page` after those shown (`first`: in their place).
    void showPage(const BillPage &page, bool first);
    // Builds the rows of the pages read again.
    void showRows();
    void showEmpty();
    void refreshEntries();
    void placeOverlays();
    void animatePanels();

    SearchPresenter *presenter_;
    Database *db_;
    UserSession &session_;
    NXAppBar *bar_ = nullptr;
    ActivityIndicator *syncing_ = nullptr;
    SearchFilterButton *dateEntry_ = nullptr;
    SearchFilterButton *filterEntry_ = nullptr;
    SearchFilterButton *booksEntry_ = nullptr;
    QWidget *host_ = nullptr;
    QWidget *content_ = nullptr;
    SearchWidgetInList *search_ = nullptr;
    BillListStatSummaryWidget *summary_ = nullptr;
    BillListView *list_ = nullptr;
    EmptyListHintWidget *empty_ = nullptr;
    QWidget *dim_ = nullptr;
    DateFilterPanel *datePanel_ = nullptr;
    MoreFilterPanel *morePanel_ = nullptr;
    ActivityIndicator *busy_ = nullptr;
};
