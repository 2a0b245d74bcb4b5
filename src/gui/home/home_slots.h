#pragma once

#include "base/book/user_session.h"
#include "base/records/home_page_data_list.h"
#include "base/utils/state_holder.h"

#include <functional>

class PartQueue;
class QWidget;

// The views of the main window's layouts that come from the phone and tablet homes and the
// desktop bill list, one factory each, so the layouts do not depend on how those are built.
// Each follows the signed-in user and the current book of `session`.

// Makes the drawer's content (the phone side menu) inside `parent`.
using DrawerFactory = std::function<QWidget *(QWidget *parent)>;

// The phone home (`HomePageForMobile`), whose drawer holds `drawer`.
QWidget *makePhoneHome(DrawerFactory drawer, QWidget *parent, UserSession &session);
// The tablet home (`HomePageForTablet`), beside the side menu on a portrait tablet width.
QWidget *makeTabletHome(QWidget *parent, UserSession &session);
// The desktop bill list (`MainBillListForPC`) over the desktop home data; its rows after the
// first come as parts of `parts` (null: on timers of their own).
QWidget *makeDesktopBillList(StateHolder<HomePageDataList> &data, QWidget *parent,
    UserSession &session, PartQueue *parts = nullptr);
// Shows a list made by `makeDesktopBillList` in its loading look (or not).
void setDesktopBillListLoading(QWidget *list, bool loading);
// Scrolls a list made by `makeDesktopBillList` to its top.
void scrollDesktopBillListToTop(QWidget *list);
