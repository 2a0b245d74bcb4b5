#pragma once

#include "base/records/home_page_data_list.h"
#include "base/utils/state_holder.h"

#include <QList>

#include <utility>

// Marks the bills a synchronisation settled as synchronised in a home list without reading it
// again, also in what the loads under way publish: they may have read the bills before the push
// stored their marks. The owner tells it when each of its loads starts and ends.
class SettledMarks
{
public:
    explicit SettledMarks(StateHolder<HomePageDataList> &list)
        : list_(list)
    { }

    void loadStarted() { ++loads_; }
    void loadEnded()
    {
        if (--loads_ == 0 && !pending_.isEmpty())
            mark(std::exchange(pending_, {}));
    }
    void settle(const QList<qint64> &ids)
    {
        mark(ids);
        if (loads_ > 0)
            pending_ += ids;
    }

private:
    void mark(const QList<qint64> &ids)
    {
        list_.updateIf([&ids](HomePageDataList &list) { return list.markSynced(ids); });
    }

    StateHolder<HomePageDataList> &list_;
    int loads_ = 0;
    QList<qint64> pending_;
};
