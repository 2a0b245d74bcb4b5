#pragma once

#include "base/cycle/repeat_task_form.h"
#include "base/records/repeat_task.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// The repeat task editor without its screen: the form of a new or edited task, the records its
// ids name (read after opening), and Save, the switch and Delete through `RepeatTaskService`.
//
// The edited task is the presenter's own copy: a save builds the task to send from a copy of it,
// so a refused save leaves both the copy and the list's record as they were. A successful save
// or delete closes the editor (`onClose`); a switch keeps it open with the task as it now stands.
class RepeatTaskSubmitPresenter : public QObject
{
public:
    // `task` none: a new task. `userId` "" when nobody is signed in; `session` tells whether he
    // still is when the server answers; `db` null: the application's database.
    RepeatTaskSubmitPresenter(std::optional<RepeatTask> task, QString userId, UserSession &session,
        Database *db = nullptr, QObject *parent = nullptr);

    RepeatTaskForm form;
    // Bumped after every change of what the screen shows but the text fields.
    StateHolder<qint64> revision { 0 };
    StateHolder<bool> saving { false };
    StateHolder<bool> switching { false };
    // Run after a successful save or delete.
    std::function<void()> onClose;

    bool isEdit() const { return task_.has_value(); }
    const std::optional<RepeatTask> &task() const { return task_; }
    int status() const { return task_ ? task_->status.value_or(0) : 0; }
    void changed() { revision.bump(); }

    // Reads the book, the category (when the task carries none), the from account and, for a
    // transfer or repayment, the target account that the edited task names.
    void loadInitData();

    // Whether saving now would send another task than the editor opened with (`sameAs`), with
    // the remark's text and the image panel's keys; false while a save or a switch runs.
    bool hasChanges(const QString &remark, const std::optional<QStringList> &imageKeys,
        bool imagesPrepared) const;

    // Save with the remark's text; the first failed check shows its toast and sends nothing.
    void save(const QString &remark);
    // The switch (after the confirmation of a suspension) and Delete (after its confirmation).
    void toggle();
    void remove(std::function<void()> onAnswered = {});

private:
    std::optional<RepeatTask> task_;
    // The form as opened, with the records `loadInitData` read for it.
    RepeatTaskForm opened_;
    QString userId_;
    UserSession &session_;
    Database *db_;
};
