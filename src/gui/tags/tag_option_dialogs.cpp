/*
 * Builds the option menu, the edit dialog and the delete confirmation of a tag, and opens the
 * statistics of a tag or a group. An edit runs from `showEditTag` through `sendFromForm` to the
 * presenter's `saveTag`, and the outcome travels back the same way to close the form or free it.
 * The edit and delete callbacks hold page, presenter and form through QPointer, because these can
 * be destroyed while a dialog is open or a request runs. No state is kept between calls.
 */
#include "gui/tags/tag_option_dialogs.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/filter/tag_group_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/statistics/single_stat_subject.h"
#include "base/tags/tag_manage_presenter.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/edit_tag_dialog.h"
#include "gui/theme/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

void TagOptionDialogs::showOptions(QWidget *context, const QList<Option> &options)
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(S::current().common_option()));
    for (const Option &option : options) {
        std::optional<TextStyle> style;
        if (option.danger) {
            TextStyle danger = AppTheme::current().bodyLarge;
            danger.color = AppTheme::current().colorScheme.error;
            style = danger;
        }
        layout->addWidget(new NXSimpleDialogOption(
            option.text,
            [menu, action = option.action] {
                // The menu is closed first, so a dialog opened by the action does not stack on top
                // of it. The action is a copy, still valid when the caller's option list is gone.
                closeRoute(menu);
                if (action)
                    action();
            },
            true, style));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(context, menu, { .showAsDialog = true });
}

void TagOptionDialogs::showEditTag(QWidget *context, const std::optional<Tag> &tag,
    std::optional<QColor> startColor,
    std::function<void(const QString &, const QColor &, EditTagDialog *form)> onConfirm)
{
    // The save callback needs the form but has to be handed to the form's constructor, before its
    // pointer exists. Both sides share this holder, which is filled right after construction and
    // reads null again once the form is destroyed.
    auto holder = std::make_shared<QPointer<EditTagDialog>>();
    auto *form = new EditTagDialog(
        tag,
        [holder, onConfirm](const QString &name, const QColor &color) {
            if (*holder && onConfirm)
                onConfirm(name, color, *holder);
        },
        startColor);
    *holder = form;
    DialogReactOptions options;
    options.child = form;
    options.contentPadding = {};
    showSheet(context, new NXDialogReact(options), { .showAsDialog = true });
}

// The form is marked busy before `send` runs, so an outcome reported from inside `send` is not
// overwritten afterwards. Stored closes the form, failed frees it, and a `send` that returns false
// frees it below, since no outcome will follow.
void TagOptionDialogs::sendFromForm(
    EditTagDialog *form, const std::function<bool(std::function<void(bool)>)> &send)
{
    QPointer<EditTagDialog> kept(form);
    form->setBusy(true);
    const bool sent = send([kept](bool stored) {
        if (!kept)
            return; // closed by the user meanwhile
        if (stored)
            closeRoute(kept);
        else
            kept->setBusy(false);
    });
    if (!sent && kept)
        kept->setBusy(false);
}

void TagOptionDialogs::editTag(QWidget *context, TagManagePresenter *presenter, const Tag &tag)
{
    QPointer<QWidget> page(context);
    QPointer<TagManagePresenter> owner(presenter);
    showEditTag(context, tag, std::nullopt,
        [page, owner, tag](const QString &name, const QColor &color, EditTagDialog *form) {
            // An empty name stops here: nothing is sent and the dialog stays open.
            if (!page || !owner || name.isEmpty())
                return;
            sendFromForm(form, [page, owner, tag, name, color](std::function<void(bool)> onEnd) {
                LoadingDialogHandle busy = showLoadingDialog(page);
                const bool sent
                    = owner->saveTag(tag.groupId, name, TagManagePresenter::colorText(color), tag,
                        false, [busy, onEnd](bool stored) mutable {
                            busy.close();
                            onEnd(stored);
                        });
                // Without a request there is no callback to close the busy dialog, so it is closed
                // here. Otherwise the callback closes it first and then passes the outcome to the
                // form.
                if (!sent)
                    busy.close();
                return sent;
            });
        });
}

void TagOptionDialogs::deleteTag(
    QWidget *context, TagManagePresenter *presenter, const Tag &tag, bool notifyBills)
{
    QPointer<QWidget> page(context);
    QPointer<TagManagePresenter> owner(presenter);
    const S &s = S::current();
    ShowDialogArgs args;
    args.confirmText = s.asset_delete_confirm();
    args.themeColor = AppTheme::current().colorScheme.error;
    // Two steps stand before the deletion: this callback asks for the code only while the page
    // exists, and the inner one deletes only while the presenter does.
    args.confirmCallback = [page, owner, tag, notifyBills] {
        if (!page)
            return;
        showConfirmCodeDialog(page, [owner, tag, notifyBills] {
            if (owner)
                owner->deleteTag(tag, notifyBills);
        });
    };
    showDialogReact(context, s.tag_option_delete_tag(), s.tag_option_delete_tag_message(), args);
}

void TagOptionDialogs::openTagStat(const Tag &tag)
{
    // A filter holding just this tag supplies the key and value, so they have the form the filter
    // itself gives them.
    const TagsFilter filter = TagsFilter::newSingle(tag);
    openPage(SingleStatArgs {
        .filterKey = filter.getKey(), .filterValue = filter.getValue(), .title = tag.name });
}

void TagOptionDialogs::openGroupStat(const TagGroup &group)
{
    const TagGroupFilter filter(group);
    openPage(SingleStatArgs {
        .filterKey = filter.getKey(), .filterValue = filter.getValue(), .title = group.name });
}
