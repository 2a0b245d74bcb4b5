#pragma once

#include "base/book/user_session.h"
#include "base/budget/budget_figures.h"
#include "base/records/budget/budget_set_v2.h"

#include <QWidget>

#include <optional>

class BudgetCircleProgressWidget;
class HomeBudgetEntryState;
class HomeTimeProvider;
class IconButton;
class NXSecondaryButton;
class QLabel;

// The phone and tablet budget card (`BudgetEntryForMobile`): the period's title with a more
// button (hide this module), a bar of what is left of the whole-book budget, and below it what
// is left or exceeded with the remaining daily average, and the total. It shows the set of the
// card state and takes no room while the state has none; a tap opens the budget editor for the
// set's period, as Return, Enter or Space do once Tab reached the card (outlined while it holds
// the keys).
class BudgetEntryForMobile : public QWidget
{
    Q_OBJECT
public:
    // `session` gives the current book, whose range bounds the remaining daily average.
    BudgetEntryForMobile(HomeBudgetEntryState &state, HomeTimeProvider &homeTime,
        UserSession &session, QWidget *parent = nullptr);

    // Shows `set` (none: hidden); the card state's watch calls it.
    void showSet(const std::optional<BudgetSetV2> &set);
    QString titleText() const;
    QString statusText() const;
    QString totalText() const;
    // The bar's progress; none without a whole-book budget (an empty bar).
    const std::optional<BudgetProgress> &progress() const { return progress_; }
    IconButton *moreButton() const { return more_; }
    // "Hide this module": stores the switch for the current book and turns the card off.
    void hideModule();
    void openEditor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshTexts();
    // Shows the status text in the width its label has, cut with an ellipsis when longer.
    void fitStatus();
    QRectF barRect() const;

    HomeTimeProvider &homeTime_;
    UserSession &session_;
    std::optional<BudgetSetV2> set_;
    std::optional<BudgetProgress> progress_;
    QLabel *title_;
    IconButton *more_;
    QLabel *status_;
    QString statusFull_; // the whole status text; the label may show it cut
    QLabel *total_;
};

// The desktop budget card (`HomeBudgetWidgetPC`): in the current calendar month a ring of what
// is left of today's allowance with the remaining daily average under it, and always the ring of
// the period's whole-book budget with the total under it. Without a whole-book budget above 0
// (`desktopBudgetCard`) it shows, as the phone card does, "Total Budget" and "Not Set" with a
// "Set Budget" button in place of the rings. Settings (top right) and that button call
// `onSettings` (the side menu's "budgets").
class HomeBudgetWidgetPC : public QWidget
{
    Q_OBJECT
public:
    HomeBudgetWidgetPC(HomeBudgetEntryState &state, HomeTimeProvider &homeTime,
        std::function<void()> onSettings = {}, QWidget *parent = nullptr);

    void showSet(const std::optional<BudgetSetV2> &set);
    // Today's expense of the desktop home data.
    void setTodaySpend(double spend);
    double allowance() const { return allowance_; }
    BudgetCircleProgressWidget *todayRing() const { return today_; }
    BudgetCircleProgressWidget *periodRing() const { return period_; }
    QLabel *averageLabel() const { return average_; }
    QLabel *totalLabel() const { return total_; }
    // The rings, and the "Not Set" column shown in their place without a budget.
    QWidget *ringsView() const { return rings_; }
    QWidget *notSetView() const { return notSet_; }
    QLabel *notSetLabel() const { return notSetText_; }
    NXSecondaryButton *setBudgetButton() const { return setBudget_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    HomeTimeProvider &homeTime_;
    std::function<void()> onSettings_;
    std::optional<BudgetSetV2> set_;
    double todaySpend_ = 0;
    double allowance_ = 0;
    QWidget *rings_;
    QWidget *todayColumn_;
    BudgetCircleProgressWidget *today_;
    QLabel *average_;
    BudgetCircleProgressWidget *period_;
    QLabel *total_;
    QWidget *notSet_;
    QLabel *notSetTitle_;
    QLabel *notSetText_;
    NXSecondaryButton *setBudget_;
    IconButton *settings_;
};
