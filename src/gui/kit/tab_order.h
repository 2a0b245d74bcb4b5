#pragma once

#include <QList>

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
