#pragma once

#include "gui/home/main_bill_list_for_mobile.h"
#include "gui/navigation/base_page.h"

class AppBarChoseMonthWidget;
class FabButton;

// The tablet layout's home beside the side menu (`HomePageForTablet`): the app bar with the
// period chooser and the calendar and statistics actions (a tap on the bar scrolls the list to
// the top), the main bill list, and the floating add button (none while signed out with an empty
// list); the list ends with room for the button, so its last row scrolls clear of it. No drawer,
// tab bar or refresh button; F5 reloads and synchronises as a pull does.
class HomePageForTablet : public BasePage
{
    Q_OBJECT
public:
    // The page follows `session` (signed in or not, the current book).
    explicit HomePageForTablet(UserSession &session, QWidget *parent = nullptr);
    // Tests: where the bill list reads.
    explicit HomePageForTablet(
        MainBillListForMobile::Options list, UserSession &session, QWidget *parent = nullptr);
    ~HomePageForTablet() override;

    void scrollToTop();

    MainBillListForMobile *billList() const { return list_; }
    FabButton *addButton() const { return fab_; }
    QWidget *appBar() const { return bar_; }
    AppBarChoseMonthWidget *monthChooser() const { return chooser_; }
    QStringList actionTooltips() const;

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBar();
    void updateFab();

    UserSession &session_;
    MainBillListForMobile *list_;
    QWidget *barHolder_;
    QWidget *bar_ = nullptr;
    AppBarChoseMonthWidget *chooser_ = nullptr;
    QList<QWidget *> actions_;
    FabButton *fab_;
};
