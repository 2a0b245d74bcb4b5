#pragma once

#include "base/book/user_session.h"
#include "base/records/asset.h"

#include <QString>

#include <functional>

class Database;
class QWidget;

// The dialogs of deleting an account, over the steps of AssetDeleteService:
// 1. the warning "Are you sure you want to delete this asset?" with what deleting does, in the
//    error colour, confirmed with "Confirm Deletion";
// 2. the typed confirmation code (`ConfirmCodeDialog`);
// 3. the server check (none for a debt or loan); bound plans or recurring bills give the second
//    warning "Double Confirmation";
// 4. the busy dialog while the server deletes (a tap dismisses it; the deletion still goes on),
//    then the local clean-up and the events, then `onDeleted`.
// Cancelling any dialog ends the flow; nothing is sent before step 3.
class AssetDeleteFlow
{
public:
    // Starts the flow over the window of `context`. `onDeleted` runs after a successful deletion
    // while `context` still lives (the detail page closes itself). `db` null: the application's
    // database; `userId` null: the user signed in to `session` ("" when none).
    static void start(QWidget *context, const Asset &asset, UserSession &session,
        std::function<void()> onDeleted = {}, Database *db = nullptr, QString userId = QString());

private:
    struct Run;
    static void askCode(const Run &run);
    static void check(const Run &run);
    static void doDelete(const Run &run);
};
