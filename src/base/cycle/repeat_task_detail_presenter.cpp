/*
 * Sets up the shared bills presenter for a repeat task, passing it the title function, collapse
 * key and wording, and keeps packId for loadBills.
 */
#include "base/cycle/repeat_task_detail_presenter.h"

#include "base/cycle/repeat_task_card.h"

RepeatTaskDetailPresenter::RepeatTaskDetailPresenter(
    std::optional<qint64> packId, std::function<QString()> userId, Database *db, QObject *parent)
    : CycleBillsPresenter({ .title = repeatTaskBillsTitle,
                              .collapseKey = QStringLiteral("repeat_task_bills"),
                              .what = QStringLiteral("repeat task") },
        std::move(userId), db, parent)
    , packId_(packId)
{ }
