#include "base/database/remark_index_upkeep.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace {

// Never destroyed: a database closed at the end of the process still looks itself up here.
QHash<Database *, QPointer<QTimer>> &upkeepTimers()
{
    static auto *timers = new QHash<Database *, QPointer<QTimer>>;
    return *timers;
}

// One step; true when entries are left for another.
bool upkeepStep(Database *db)
{
    try {
        Transaction tx(*db);
        Schema::updateRemarkIndex(*db, RemarkIndexUpkeep::kStep);
        tx.commit();
        return Schema::remarkIndexBacklog(*db) > 0;
    } catch (const DbError &e) {
        // The entries stay noted: the next search or pull tries again.
        qCWarning(lcDb).noquote() << "remark index not brought up to date:" << e.what();
        return false;
    }
}

} // namespace

void RemarkIndexUpkeep::schedule(Database *db)
{
    if (!db || isScheduled(db) || !QCoreApplication::instance())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [db, timer] {
        if (upkeepStep(db)) {
            timer->start();
            return;
        }
        upkeepTimers().remove(db);
        timer->deleteLater();
    });
    upkeepTimers().insert(db, timer);
    timer->start();
}

void RemarkIndexUpkeep::cancel(Database *db)
{
    if (QPointer<QTimer> timer = upkeepTimers().take(db)) {
        timer->stop();
        timer->deleteLater();
    }
}

bool RemarkIndexUpkeep::isScheduled(Database *db)
{
    return !upkeepTimers().value(db).isNull();
}
