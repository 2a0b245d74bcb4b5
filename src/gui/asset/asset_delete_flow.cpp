/*
 * Chains the steps of deleting an account: start(), askCode(), check() and doDelete(), each
 * reached from a callback of the one before. The state travels in a Run that is copied into the
 * callbacks, so the class itself holds none. A step that finds the page gone returns without doing
 * anything, which ends the flow.
 */
#include "gui/asset/asset_delete_flow.h"

#include "base/asset/asset_delete_service.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/theme/app_theme.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

// What the flow carries from one dialog to the next.
struct AssetDeleteFlow::Run
{
    // Becomes null when the page is destroyed, which the later steps test before they use it.
    QPointer<QWidget> context;
    Asset asset;
    std::function<void()> onDeleted;
    Database *db;
    // A reference, which copies of the Run do not keep alive: the session must outlive the flow.
    UserSession &session;
    QString userId;
};

namespace {

ShowDialogArgs deleteWarningArgs()
{
    return { .confirmText = S::current().asset_delete_confirm(),
        .themeColor = AppTheme::current().colorScheme.error };
}

} // namespace

void AssetDeleteFlow::start(QWidget *context, const Asset &asset, UserSession &session,
    std::function<void()> onDeleted, Database *db, QString userId)
{
    // Only a null id is replaced; an empty but non-null one is kept as given.
    if (userId.isNull())
        userId = session.userId();
    Run run { context, asset, std::move(onDeleted), db, session, std::move(userId) };
    whenDone(showDialogReact(context, S::current().asset_delete_title2(),
                 S::current().asset_delete_msg(), deleteWarningArgs()),
        context, [run](bool confirmed) {
            if (confirmed)
                askCode(run);
        });
}

void AssetDeleteFlow::askCode(const Run &run)
{
    if (!run.context)
        return;
    showConfirmCodeDialog(run.context, [run] { check(run); });
}

void AssetDeleteFlow::check(const Run &run)
{
    if (!run.context)
        return;
    using Next = AssetDeleteService::Next;
    whenDone(AssetDeleteService::deleteCheck(run.userId, run.asset), run.context,
        [run](const AssetDeleteService::Check &check) {
            // An answer other than Delete or Confirm matches neither branch and ends the flow with
            // nothing deleted.
            if (check.next == Next::Delete) {
                doDelete(run);
            } else if (check.next == Next::Confirm) {
                whenDone(showDialogReact(run.context, S::current().asset_delete_check_title(),
                             check.message, deleteWarningArgs()),
                    run.context, [run](bool confirmed) {
                        if (confirmed)
                            doDelete(run);
                    });
            }
        });
}

void AssetDeleteFlow::doDelete(const Run &run)
{
    if (!run.context)
        return;
    // Both callbacks below hold a copy of the handle, so the dialog is closed after a failure as
    // well as after a result.
    LoadingDialogHandle busy = showLoadingDialog(run.context);
    // Resumed on the application object, not the page: the busy dialog is closed (when still
    // open) even if the page went meanwhile; `onDeleted` runs only while the page lives.
    whenDone(
        AssetDeleteService::deleteAsset(run.db, run.session, run.userId, run.asset),
        QCoreApplication::instance(),
        [run, busy](bool deleted) mutable {
            busy.close();
            // onDeleted is empty by default, and calling an empty std::function throws, hence the
            // last test.
            if (deleted && run.context && run.onDeleted)
                run.onDeleted();
        },
        [busy](const TaskFailure &) mutable { busy.close(); });
}
