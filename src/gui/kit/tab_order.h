#pragma once

#include <QList>

#include <optional>

class QWidget;

// Orders the Tab stops inside `blocks` as they are shown: block after block, and within a block
// by their middles top to bottom, then left to right, a stop before the stops inside it. Widgets
// join the Tab chain when they are made or moved into the window, so parts made later (an app bar
// rebuilt, cards made once their data came) were reached after those below them. Pages call it as
// Tab is pressed in them
// (`focusNextPrevChild`), so parts made since are ordered too.
void orderTabStopsAsShown(const QList<QWidget *> &blocks);

// The widgets inside `block` (and itself) that take focus by Tab, in that order; hidden and
// disabled ones included.
QList<QWidget *> tabStopsAsShown(QWidget *block);

// Gives `page` the keys when no widget of its window holds them, a hidden one or a view around the
// page does: a home embedded in the window at start, so that Tab goes through its stops from the
// top.
void takeKeysIfNobodyHas(QWidget *page);

// Whether `view` or a widget inside it holds the keys of the application.
bool holdsKeys(const QWidget *view);

// The two steps of `KeysOnRebuiltRow`: the keys to `page` while its rows are made anew, then to
// `row` (kept with the page when `row` is null, hidden, disabled or takes no Tab).
void parkKeys(QWidget *page);
void giveKeysTo(QWidget *row);

// Keeps the keys on a row that its view makes anew (a list built again after a change). Made
// before the old rows go, it notes the key of the row that holds the keys (the row or a widget
// inside it) and hands them to `page` meanwhile: hidden while it held them, the old row passed
// them down the Tab chain (to the page's back button), and a second Return reached no row.
// `restore` gives them to the new row of that key, when there is one that takes Tab; a row gone
// with the change leaves them with the page. `Rows` maps a key to a row (`QHash`, `QMap`).
template<typename Key> class KeysOnRebuiltRow
{
public:
    template<typename Rows> KeysOnRebuiltRow(QWidget *page, const Rows &rows)
    {
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (it.value() && holdsKeys(it.value()))
                key_ = it.key();
        }
        if (key_)
            parkKeys(page);
    }

    template<typename Rows> void restore(const Rows &rows) const
    {
        if (key_)
            giveKeysTo(rows.value(*key_));
    }

private:
    std::optional<Key> key_;
};
