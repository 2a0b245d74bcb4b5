#include "gui/kit/discard_leave_guard.h"

#include "base/intl/s.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QVariant>
#include <QWidget>

QCoro::Task<bool> askToDiscardWork(QWidget *context)
{
    const S &s = S::current();
    auto *dialog = new NXDialogReact({
        .cancelText = s.editor_unsaved_keep(),
        .confirmColor = AppTheme::current().colorScheme.error,
        .confirmText = s.editor_unsaved_discard(),
        .focusCancel = true,
        .message = s.editor_unsaved_leave(),
        .title = s.common_tips(),
        .withCancel = true,
        .withConfirm = true,
    });
    const QVariant answer = co_await showSheet(context, dialog, { .showAsDialog = true });
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<bool> DiscardLeaveGuard::confirmLeave()
{
    // The guard is a widget's base (the editor page): the question shows over its route.
    return askToDiscardWork(dynamic_cast<QWidget *>(this));
}
