#pragma once

#include "base/records/repeat_task.h"
#include "gui/kit/discard_leave_guard.h"
#include "gui/navigation/base_page.h"

#include <optional>

class Database;
class ImagePanelWidget;
class NXAppBar;
class OptionEditItem;
class ProcessButton;
class QVBoxLayout;
class RepeatTaskSubmitPresenter;
class UserSession;

// The repeat task editor: the rule (start, recurring cycle, end) and the bill each run makes
// (book, type and category, accounts, amount, time, remark, tags, bill mark, images), with Save
// and, for a stored task, the switch (suspend or resume) and Delete. Leaving with the form
// changed asks whether to discard the changes.
class RepeatTaskSubmitPage : public BasePage, public DiscardLeaveGuard
{
    Q_OBJECT
public:
    // `task` none: a new task. `session` outlives the page; `db` null: the application's database.
    RepeatTaskSubmitPage(const std::optional<RepeatTask> &task, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    RepeatTaskSubmitPresenter *presenter() const { return presenter_; }
    ProcessButton *saveButton() const { return save_; }
    ProcessButton *switchButton() const { return switch_; } // null for a new task

    void showRepeatPicker();
    void showMoneyDialog();
    // The number of runs after which the task ends.
    void showEndCountDialog();
    void showTypePicker();
    void startToggle();
    void startDelete();

    // LeaveGuard
    bool hasUnsavedWork() const override;

protected:
    void onStart() override;

private:
    void rebuildRows();
    // Takes the rows of an earlier build off the page now and deletes them after the handler
    // under way.
    static void retire(QVBoxLayout *layout, QWidget *holder);
    void showStartPicker(bool forEnd);
    void showEndSheet();
    void showBookPicker();
    void showCategoryPicker();
    void showAssetPicker(bool targetRow);
    void showTimePicker();

    UserSession &session_;
    Database *db_;
    RepeatTaskSubmitPresenter *presenter_;
    NXAppBar *bar_;
    QVBoxLayout *rows_;
    QWidget *rowsHolder_ = nullptr;
    QVBoxLayout *tailRows_;
    QWidget *tailHolder_ = nullptr;
    OptionEditItem *remark_;
    ImagePanelWidget *images_;
    ProcessButton *switch_ = nullptr;
    ProcessButton *save_;
};
