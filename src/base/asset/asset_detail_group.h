#pragma once

#include "base/records/bill_list/stat_set.h"

#include <QList>
#include <QString>

// The in- and outflow of one group of an account's bills (a month or a statement cycle), and
// the entries of the pop-up that breaks them down by kind of movement.
namespace asset_detail_group {

// The plain sums of the group's eight inflow and eight outflow figures of the account.
double inflow(const StatSet &set);
double outflow(const StatSet &set);

struct MenuEntry
{
    enum class Kind : quint8 { Title, Divider, Item };
    Kind kind;
    QString text; // "Label: amount" for an item
    bool operator==(const MenuEntry &) const = default;
};

// The title and a divider; when the inflow is above 0 an item per inflow figure above 0 (the
// interest as interest income); when both totals are above 0 a divider; when the outflow is above
// 0 an item per outflow figure above 0 (the interest as interest expense). Amounts with `sign`.
QList<MenuEntry> menuEntries(const StatSet &set, const QString &sign);

} // namespace asset_detail_group
