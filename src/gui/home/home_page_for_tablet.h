#pragma once

#include "gui/home/home_list_page.h"

// The tablet layout's home beside the side menu (`HomePageForTablet`): the app bar with the
// period chooser and the calendar and statistics actions (a tap on the bar scrolls the list to
// the top), the main bill list, and the floating add button (none while signed out with an empty
// list); the list ends with room for the button, so its last row scrolls clear of it. No drawer,
// tab bar or refresh button; F5 reloads and synchronises as a pull does.
class HomePageForTablet : public HomeListPage
{
    Q_OBJECT
public:
    explicit HomePageForTablet(UserSession &session, QWidget *parent = nullptr);
    // Tests: where the bill list reads.
    explicit HomePageForTablet(
        MainBillListForMobile::Options list, UserSession &session, QWidget *parent = nullptr);
    ~HomePageForTablet() override;

    void scrollToTop() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBar() override;
    void updateFab() override;
};
