#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractItemView;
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

// The steps of `KeysOnRebuiltRow`: the keys to `page` while its rows are made anew, then to
// `row` (kept with the page when `row` is null, hidden, disabled or takes no Tab). `takesKeys`:
// whether `giveKeysTo(row)` would give them.
void parkKeys(QWidget *page);
bool takesKeys(const QWidget *row);
void giveKeysTo(QWidget *row);
// The indexes of `rows` in the order they are shown in `page` (top to bottom, then left to right).
QList<int> shownOrder(const QWidget *page, const QList<QWidget *> &rows);
// Which of the Tab stops of `row` (`tabStopsAsShown`) holds the keys: 0 for the first; -1 when
// none does.
int heldStopIn(QWidget *row);
// The stop of `row` to give the keys to: its `index`-th stop when that one takes them, else its
// first one that does; null when none does.
QWidget *stopToTakeKeys(QWidget *row, int index);

// Keeps the keys on a row that its view makes anew (a list built again after a change, its own
// or one that came from elsewhere: a sync). Made before the old rows go, it notes the key of the
// row that holds the keys (the row or a widget inside it) and the keys of the rows around it as
// shown, and hands the keys to `page` meanwhile: hidden while it held them, the old row passed
// them down the Tab chain (to the page's back button), and a second Return reached no row.
// `restore` gives them to the new row of that key when there is one that takes Tab (to the same
// of its stops, by place, when a control inside the row held them); a row gone
// with the change hands them to the nearest one left (the one that came after it, else before
// it), and with none left they stay with the page. `Rows` maps a key to a row (`QHash`, `QMap`).
template<typename Key> class KeysOnRebuiltRow
{
public:
    template<typename Rows> KeysOnRebuiltRow(QWidget *page, const Rows &rows)
    {
        QList<Key> keys;
        QList<QWidget *> views;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (!it.value())
                continue;
            keys << it.key();
            views << it.value();
        }
        std::optional<Key> held;
        for (qsizetype i = 0; i < views.size(); ++i) {
            if (holdsKeys(views.at(i))) {
                held = keys.at(i);
                stop_ = heldStopIn(views.at(i));
            }
        }
        if (!held)
            return;
        for (const int i : shownOrder(page, views)) {
            if (keys.at(i) == *held)
                at_ = order_.size();
            order_ << keys.at(i);
        }
        parkKeys(page);
    }

    // Whether a row held the keys when it was made.
    bool noted() const { return !order_.isEmpty(); }

    template<typename Rows> void restore(const Rows &rows) const
    {
        if (order_.isEmpty())
            return;
        // The row itself, then outwards: after it, before it, two after it...
        const qsizetype size = order_.size();
        for (qsizetype step = 0; step < 2 * size; ++step) {
            const qsizetype i = at_ + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
            if (i < 0 || i >= size)
                continue;
            // The same control of the row (the row itself, or a button on it) when it has one.
            if (QWidget *stop = stopToTakeKeys(rows.value(order_.at(i)), stop_)) {
                giveKeysTo(stop);
                return;
            }
        }
    }

private:
    QList<Key> order_;
    qsizetype at_ = 0;
    int stop_ = 0;
};

// Keeps the current row of a painted list (a view over a model, no widget per row) across a reset
// of its model (a reload, a sync): made before the reset, it notes the key of the current row
// (`keyOf(row)`: what the row shows, "" for a row never made current) and the keys of the rows
// as they were; `restore`, after the reset, makes the row of that key current again, or the
// nearest one left (the one that came after it, else before it), without scrolling the list to
// it. With no current row nothing is noted and nothing restored.
class CurrentRowOnReset
{
public:
    using KeyOf = std::function<QString(int row)>;

    // The keys read from the model now: a model that keeps its rows until it is reset.
    CurrentRowOnReset(const QAbstractItemView *view, const KeyOf &keyOf);
    // The keys of the rows as the view shows them (`keysOf` when they were last set): a model
    // that reads what it shows from elsewhere, which may have changed before the reset.
    CurrentRowOnReset(const QAbstractItemView *view, const QStringList &shownKeys);
    // The keys of the rows of `view` now, in order.
    static QStringList keysOf(const QAbstractItemView *view, const KeyOf &keyOf);

    // Whether a row was current when it was made.
    bool noted() const { return !keys_.isEmpty(); }
    void restore(QAbstractItemView *view, const KeyOf &keyOf) const;

private:
    void note(int currentRow, const QStringList &keys);

    QStringList keys_;
    qsizetype at_ = 0;
};
