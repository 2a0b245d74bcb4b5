#pragma once

#include <QCoro/QCoroTask>

class PageLoader;

// A task that ends once `loader` is no longer busy: at once when nothing runs, else in the turn
// its state leaves Loading (the load ended, well or not, or was superseded by one that ended), or
// when the loader is deleted first. For a presenter whose caller awaits the load it started (a
// pull's indicator spins until the task ends); the task keeps nothing of the presenter.
QCoro::Task<> loadEnded(PageLoader &loader);
