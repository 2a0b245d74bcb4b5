#pragma once

#include "base/book/user_session.h"
#include "base/budget/budget_manage_presenter.h"
#include "gui/navigation/base_page.h"
#include "gui/navigation/leave_guard.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <optional>

class BookFilter;
class DatePickerTitleWidget;
class DateFilterPickWidget;
class EmptyListHintWidget;
class FullBudgetWidget;
class LazyLoadEmptyPage;
class NXAppBar;
class NXPageGuideWidget;
class NXRefreshAppBarButton;
class NXRefreshIndicator;
class ProcessButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The budget editor ("BudgetManagePage"): the total and category budgets of the current book
// for one month or year. The app bar holds the month / year switch, the refresh and the help
// buttons; below it the period bar, then the total budget card, the category header (a tap
// adds a category budget), one row per category budget and the rules guide; the Save bar shows
// while there are unsaved changes. The list reloads when pulled down or on F5 (not over unsaved
// changes), and the period bar shows a book month's own range. Leaving the page with unsaved
// changes asks first: Save (leaves once the save went through), Discard or Cancel. The rules
// live in BudgetManagePresenter.
//
// Budgets are kept with the user's account: signed out, the page is the title and the kit's
// empty view with "Please log in first" and "Log In", before anything can be typed. It follows
// sign-ins and sign-outs made while it is open (a sign-in loads the period anew).
class BudgetManagePage : public BasePage, public LeaveGuard
{
    Q_OBJECT
    // The period edited, as {"year", "month"} (-1 for a year): what the main window carries
    // between its layouts. Written, it asks before dropping unsaved changes as a period change
    // does.
    Q_PROPERTY(QVariantMap shownPlace READ shownPeriod WRITE showPeriod)
public:
    // `context` null: the user and book of `session`, asked at each load.
    explicit BudgetManagePage(UserSession &session, std::optional<DateFilter> period = std::nullopt,
        Database *db = nullptr, std::function<HomeLoadContext()> context = nullptr,
        QWidget *parent = nullptr);

    BudgetManagePresenter *presenter() const { return presenter_; }
    FullBudgetWidget *fullBudget() const { return full_; }
    QWidget *categoryHeader() const { return header_; }
    QList<QWidget *> categoryRows() const { return rows_; }
    ProcessButton *saveButton() const { return save_; }
    QWidget *saveBar() const { return saveBar_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    DatePickerTitleWidget *periodSwitch() const { return titleSwitch_; }
    DateFilterPickWidget *periodBar() const { return periodBar_; }
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    bool showsLoading() const;
    // Whether the signed-out view shows (nobody to keep budgets for).
    bool showsSignedOut() const;
    EmptyListHintWidget *signedOutView() const { return signedOut_; }

    // Unsaved changes, also while they are being saved.
    bool hasUnsavedWork() const override;
    // Save, Discard or Cancel; true once saved (the answer in and nothing left unsaved) or
    // discarded.
    QCoro::Task<bool> confirmLeave() override;

    // The actions of the page's controls.
    void tapFull();
    void chooseCategory();
    void inputCategoryLimit(
        const std::optional<UserBudget> &budget, const Category &category, double current);
    // Asks before a period change drops unsaved changes.
    void requestPeriod(const DateFilter &filter);
    QVariantMap shownPeriod() const;
    void showPeriod(const QVariantMap &period);
    // The bills of a category budget's category in the edited period (with its sub-categories'
    // for a first-level category), and the bills kept out of budgets.
    void openCategoryBills(const UserBudget &budget);
    void openExcludedBills();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What a pull (and F5) waits for: the refresh's end.
    QCoro::Task<> pullRefresh();
    // The period bar with the current book's month range.
    void showPeriod(const DateFilter &filter);
    void rebuild();
    void showStatus(const BudgetManagePresenter::Status &status);
    bool isSignedOut() const;
    void showSignedOut();
    // A sign-in or sign-out while the page is open.
    void onAccountChange();
    void handleCategoryInput(const Category &category, const BudgetInputResult &result);
    // The amount dialog: `enter` takes the typed text; the dialog closes unless the amount was
    // refused, then `then` runs with the outcome.
    void askAmount(const QString &title, double current,
        std::function<BudgetInputResult(const QString &)> enter,
        std::function<void(const BudgetInputResult &)> then);

    UserSession &session_;
    Database *db_;
    BudgetManagePresenter *presenter_;
    NXRefreshAppBarButton *refresh_;
    QWidget *help_;
    DatePickerTitleWidget *titleSwitch_;
    NXAppBar *bar_;
    BookFilter *books_;
    DateFilterPickWidget *periodBar_;
    QStackedLayout *stack_;
    LazyLoadEmptyPage *loading_;
    QWidget *main_;
    QWidget *signedOutPage_;
    NXAppBar *signedOutBar_;
    EmptyListHintWidget *signedOut_;
    // The user whose budgets were loaded last (empty: none yet).
    QString loadedUser_;
    QScrollArea *scroll_;
    NXRefreshIndicator *indicator_ = nullptr;
    QVBoxLayout *list_;
    FullBudgetWidget *full_ = nullptr;
    QWidget *header_ = nullptr;
    QList<QWidget *> rows_;
    // The rows that take the keys, by the category id of a category budget's row, and two keys
    // of their own for the whole budget and the header.
    static constexpr qint64 kFullRowKey = -2;
    static constexpr qint64 kHeaderRowKey = -3;
    QHash<qint64, QWidget *> keyedRows_;
    QWidget *saveBar_;
    ProcessButton *save_;
    quint64 shownRevision_ = ~quint64(0);
};
