#pragma once

#include <functional>

class BillListView;
class CycleBillsPresenter;
class QObject;

// Shows the bills of `presenter` in `view` whenever they change, while `context` lives: the rows
// of the one group, the view hidden while there are none; then `onShown(any)`.
void watchCycleBills(CycleBillsPresenter &presenter, BillListView *view, QObject *context,
    std::function<void(bool any)> onShown = {});
