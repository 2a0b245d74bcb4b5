#pragma once

#include "base/budget/budget_manage_presenter.h"
#include "gui/navigation/base_page.h"

#include <optional>

class DatePickerTitleWidget;
class DateFilterPickWidget;
class FullBudgetWidget;
class LazyLoadEmptyPage;
class NXAppBar;
class NXPageGuideWidget;
class NXRefreshAppBarButton;
class ProcessButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The budget editor ("BudgetManagePage"): the total and category budgets of the current book
// for one month or year. The app bar holds the month / year switch, the refresh and the help
// buttons; below it the period bar, then the total budget card, the category header (a tap
// adds a category budget), one row per category budget and the rules guide; the Save bar shows
// while there are unsaved changes. The rules live in BudgetManagePresenterImpl.
class BudgetManagePage : public BasePage
{
    Q_OBJECT
public:
    explicit BudgetManagePage(std::optional<DateFilter> period = std::nullopt,
        Database *db = nullptr, std::function<HomeLoadContext()> context = nullptr,
        QWidget *parent = nullptr);

    BudgetManagePresenterImpl *presenter() const { return presenter_; }
    FullBudgetWidget *fullBudget() const { return full_; }
    QWidget *categoryHeader() const { return header_; }
    QList<QWidget *> categoryRows() const { return rows_; }
    ProcessButton *saveButton() const { return save_; }
    QWidget *saveBar() const { return saveBar_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    DatePickerTitleWidget *periodSwitch() const { return titleSwitch_; }
    bool showsLoading() const;

    // The actions of the page's controls.
    void tapFull();
    void chooseCategory();
    void inputCategoryLimit(const std::optional<UserBudget> &budget, const Category &category,
        double current);
    // Asks before a period change drops unsaved changes.
    void requestPeriod(const DateFilter &filter);
    // The bills of a category budget's category in the edited period (with its sub-categories'
    // for a first-level category), and the bills kept out of budgets.
    void openCategoryBills(const UserBudget &budget);
    void openExcludedBills();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void rebuild();
    void showStatus(const BudgetManagePresenterImpl::Status &status);
    void handleCategoryInput(const Category &category, const BudgetInputResult &result);

    Database *db_;
    BudgetManagePresenterImpl *presenter_;
    NXRefreshAppBarButton *refresh_;
    QWidget *help_;
    DatePickerTitleWidget *titleSwitch_;
    NXAppBar *bar_;
    DateFilterPickWidget *periodBar_;
    QStackedLayout *stack_;
    LazyLoadEmptyPage *loading_;
    QScrollArea *scroll_;
    QVBoxLayout *list_;
    FullBudgetWidget *full_ = nullptr;
    QWidget *header_ = nullptr;
    QList<QWidget *> rows_;
    QWidget *saveBar_;
    ProcessButton *save_;
    quint64 shownRevision_ = ~quint64(0);
};
