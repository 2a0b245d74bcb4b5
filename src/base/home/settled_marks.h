#pragma once

#include "base/records/home_page_data_list.h"
#include "base/utils/state_holder.h"

#include <QList>

class Database;

// Marks the bills a synchronisation settled as synchronised in a home list without reading it
// again, also in what the loads under way publish: they may have read the bills before the push
// stored their marks. The owner tells it when each of its loads starts and ends.
//
// A mark applies only to the version of the row it settled: before each marking the table is
// asked which of the listed waiting bills are synchronised now, so a bill edited here after its
// push (before the run's end was announced, or while a load ran) keeps showing that it waits.
class SettledMarks
{
public:
    // `db` null: the application's database.
    SettledMarks(StateHolder<HomePageDataList> &list, Database *db);

    void loadStarted() { ++loads_; }
    void loadEnded();
    void settle(const QList<qint64> &ids);

private:
    void mark(const QList<qint64> &ids);

    StateHolder<HomePageDataList> &list_;
    Database *db_;
    int loads_ = 0;
    QList<qint64> pending_;
};
