/*
 * Feeds a presenter's bill list into a view: the model is filled or cleared first, then the view
 * is shown or hidden, then the caller is told. A null list counts as an empty one.
 */
#include "gui/cycle/cycle_bills_view.h"

#include "base/cycle/cycle_bills_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"

void watchCycleBills(CycleBillsPresenter &presenter, BillListView *view, QObject *context,
    std::function<void(bool any)> onShown)
{
    // `view` is captured as a plain pointer, so it must live as long as `context`.
    presenter.bills.watch(context,
        [view, onShown = std::move(onShown)](const std::shared_ptr<const CycleBillList> &list) {
            const bool any = list && !list->bills().isEmpty();
            if (any)
                view->billModel()->setList(*list);
            else
                view->billModel()->clear();
            view->setVisible(any);
            if (onShown)
                onShown(any);
        });
}
