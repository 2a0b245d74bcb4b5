#pragma once

#include <QList>

#include <utility>
#include <vector>

// Puts `items` into the order `order` gives (order[k] is the index of the element that goes to
// place k, a permutation of 0..n-1), moving every element at most once and allocating nothing
// the size of the list. Large records (a bill is over a kilobyte) are sorted by sorting small
// keys or indices and then placed with this, instead of being moved at every step of the sort.
// `order` is used up.
template<class T> void permuteInPlace(QList<T> &items, std::vector<qsizetype> &order)
{
    const qsizetype n = items.size();
    Q_ASSERT(qsizetype(order.size()) == n);
    T *data = items.data(); // one detach, then plain pointers
    for (qsizetype start = 0; start < n; ++start) {
        if (order[size_t(start)] == start)
            continue;
        // Follow the cycle through `start`: each place takes the element it wants, and the
        // place that wants the first element takes the one held aside.
        T held = std::move(data[start]);
        qsizetype place = start;
        for (;;) {
            const qsizetype from = order[size_t(place)];
            order[size_t(place)] = place;
            if (from == start) {
                data[place] = std::move(held);
                break;
            }
            data[place] = std::move(data[from]);
            place = from;
        }
    }
}
