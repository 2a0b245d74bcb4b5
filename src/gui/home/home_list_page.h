#pragma once

#include "gui/home/main_bill_list_for_mobile.h"
#include "gui/navigation/base_page.h"

#include <QList>
#include <QStringList>

class AppBarChoseMonthWidget;
class FabButton;
class QVBoxLayout;
class UserSession;

// What the phone and tablet homes share: a column of the app bar (rebuilt by `buildBar`, for
// instance in another language) over what the home adds, the main bill list, and the floating
// add button (`updateFab` places it). The bar's period chooser shows the list's period, and the
// button is placed again whenever the list's month or its loaded mark changes. The page takes
// the keys when it opens or is clicked (its keys reach it), but is no Tab stop: it draws no mark
// of its own.
class HomeListPage : public BasePage
{
    Q_OBJECT
public:
    ~HomeListPage() override;

    virtual void scrollToTop() = 0;

    MainBillListForMobile *billList() const { return list_; }
    FabButton *addButton() const { return fab_; }
    QWidget *appBar() const { return bar_; }
    AppBarChoseMonthWidget *monthChooser() const { return chooser_; }
    // The tooltips of the bar's own actions (`actions_`), in order.
    QStringList actionTooltips() const;

protected:
    // `name`: the page's object name. The page follows `session` (signed in or not, the book).
    HomeListPage(const QString &name, MainBillListForMobile::Options list, UserSession &session,
        QWidget *parent);

    // Builds the bar (`showBar`) and sets `actions_` and `chooser_`.
    virtual void buildBar() = 0;
    virtual void updateFab() = 0;

    // The page's column, the bar holder in it; the home adds the rest.
    QVBoxLayout *column() const;
    // Follows the list's period and month (see above); the home calls it from its constructor
    // once `updateFab` can run.
    void followList();
    // Shows a home bar (`buildHomeBar` with `chooser_`; `actions` at the end) named `name` in
    // place of the one shown; a tap on it scrolls to the top.
    void showBar(const QString &name, const QString &title, const QList<QWidget *> &actions,
        QWidget *leading);

    // The list starts and ends with the page; a new language builds the bar again.
    void onStart() override;
    void onDispose() override;
    void retranslate() override;

    UserSession &session_;
    MainBillListForMobile *list_;
    QWidget *barHolder_;
    QWidget *bar_ = nullptr;
    AppBarChoseMonthWidget *chooser_ = nullptr;
    QList<QWidget *> actions_;
    FabButton *fab_;
};
