/*
 * Builds the home views and hands them out as plain `QWidget` pointers, so that later calls on a
 * desktop list have to find its real type again.
 */
#include "gui/home/home_slots.h"

#include "gui/home/home_page_for_mobile.h"
#include "gui/home/home_page_for_tablet.h"
#include "gui/home/main_bill_list_for_pc.h"

QWidget *makePhoneHome(DrawerFactory drawer, QWidget *parent, UserSession &session)
{
    auto *home = new HomePageForMobile(session, parent);
    home->setDrawerContent(std::move(drawer));
    return home;
}

QWidget *makeTabletHome(QWidget *parent, UserSession &session)
{
    return new HomePageForTablet(session, parent);
}

QWidget *makeDesktopBillList(
    StateHolder<HomePageDataList> &data, QWidget *parent, UserSession &session, PartQueue *parts)
{
    auto *list = new MainBillListForPC(data, session, parent);
    list->setPartQueue(parts);
    return list;
}

void setDesktopBillListLoading(QWidget *list, bool loading)
{
    // The cast gives null for a null pointer or another kind of widget, and the call then does
    // nothing.
    if (auto *bills = qobject_cast<MainBillListForPC *>(list))
        bills->setLoading(loading);
}

void scrollDesktopBillListToTop(QWidget *list)
{
    if (auto *bills = qobject_cast<MainBillListForPC *>(list))
        bills->scrollToTop();
}
