/*
 * Keeps one editor's form together with the state it opened with, and turns user actions into
 * requests to the server. The constructor fills the form, and loadInitData then reads the records
 * its ids name into both the form and the opening state, so hasChanges sees only what the user
 * edited. Save and the switch each hold a flag while their request runs; the answers come back
 * through whenDone.
 */
#include "base/cycle/repeat_task_submit_presenter.h"

#include "base/cycle/repeat_task_service.h"
#include "base/database/asset_dao.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

RepeatTaskSubmitPresenter::RepeatTaskSubmitPresenter(std::optional<RepeatTask> task, QString userId,
    UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , task_(std::move(task))
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
{
    if (task_)
        form = RepeatTaskForm::fromTask(*task_);
    // Copied only after the form is filled, so an editor of an existing task starts without
    // changes.
    opened_ = form;
}

bool RepeatTaskSubmitPresenter::hasChanges(
    const QString &remark, const std::optional<QStringList> &imageKeys, bool imagesPrepared) const
{
    if (saving.get() || switching.get())
        return false;
    // The remark and images are passed in by the screen, so they are put into a copy and the form
    // itself stays untouched.
    RepeatTaskForm now = form;
    now.remark = remark;
    now.imageKeys = imageKeys;
    now.imagesPrepared = imagesPrepared;
    return !now.sameAs(opened_);
}

void RepeatTaskSubmitPresenter::loadInitData()
{
    if (!task_ || !task_->data)
        return;
    const RepeatTaskData &data = *task_->data;
    // One failed read ends the remaining ones; records found before it stay, and the screen is
    // still told to refresh below.
    try {
        if (data.bookId)
            form.book = BookDao(db_).findForUser(*data.bookId, userId_);
        if (!form.category && data.cateid.value_or(0) > 0)
            form.category = CategoryDao(db_).findById(*data.cateid);
        if (data.fromid.value_or(0) >= 1)
            form.fromAsset = AssetDao(db_).findById(data.fromid);
        if (form.isTransferLike() && data.targetid.value_or(0) >= 1)
            form.targetAsset = AssetDao(db_).findById(data.targetid);
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("repeat task editor: ") + QString::fromUtf8(e.what()));
    }
    // The records the task names are what the editor opened with.
    opened_.book = form.book;
    opened_.category = form.category;
    opened_.fromAsset = form.fromAsset;
    opened_.targetAsset = form.targetAsset;
    changed();
}

void RepeatTaskSubmitPresenter::save(const QString &remark)
{
    if (saving.get())
        return;
    form.remark = remark;
    // Read once, so that the task sent and the time shown in the form agree.
    const QString nowTime = format2Time(Clock::now());
    const auto built = form.buildTask(task_, userId_, Clock::nowSeconds(), nowTime);
    if (const QString *error = std::get_if<QString>(&built)) {
        toast(*error);
        return;
    }
    // Without a time of its own the task runs at the time it was saved, which the form shows.
    if (form.time.isEmpty()) {
        form.time = nowTime;
        changed();
    }
    // Set only after the checks passed, so a rejected form can be saved again at once.
    saving.set(true);
    whenDone(
        RepeatTaskService::submit(session_, db_, userId_, std::get<RepeatTask>(built)), this,
        [this](const std::optional<RepeatTask> &stored) {
            // Cleared before onClose, so nothing of the presenter is used after the editor closes.
            saving.set(false);
            if (stored && onClose)
                onClose();
        },
        [this](const TaskFailure &) { saving.set(false); });
}

void RepeatTaskSubmitPresenter::toggle()
{
    if (!task_ || switching.get())
        return;
    switching.set(true);
    whenDone(
        RepeatTaskService::toggle(session_, db_, userId_, *task_), this,
        [this](const std::optional<RepeatTask> &changedTask) {
            switching.set(false);
            if (!changedTask)
                return;
            // Only these two are taken over, so unsaved edits in the form survive the switch; a
            // later save builds on the new status.
            task_->status = changedTask->status;
            task_->count = changedTask->count;
            changed();
        },
        [this](const TaskFailure &) { switching.set(false); });
}

void RepeatTaskSubmitPresenter::remove(std::function<void()> onAnswered)
{
    if (!task_)
        return;
    whenDone(
        RepeatTaskService::deleteTask(session_, db_, userId_, *task_), this,
        [this, onAnswered](bool deleted) {
            // Runs on refusal and failure too, so a caller can end its waiting state; only a real
            // deletion goes on to close.
            if (onAnswered)
                onAnswered();
            if (deleted && onClose)
                onClose();
        },
        [onAnswered](const TaskFailure &) {
            if (onAnswered)
                onAnswered();
        });
}
