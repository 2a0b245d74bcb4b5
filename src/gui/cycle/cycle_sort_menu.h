#pragma once

#include "base/records/filter/sort_filter.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// One order of a list's sort menu: its column and its text.
struct SortMenuItem
{
    int column;
    QString label;
};

// Pops the sort menu of the installment and repeat task lists above `anchor` (deleted when
// closed): a header that cannot be chosen ("Sort Order" over "Click to switch between ascending
// and descending order", 48 high), then `items` in order, the current column in the accent colour
// with an up arrow when ascending or a down arrow when descending. Choosing an entry calls
// `onTap` with its column and closes the menu.
QMenu *popupSortMenu(QWidget *anchor, const QList<SortMenuItem> &items, const SortFilter &current,
    std::function<void(int)> onTap);
