#pragma once

#include "base/records/tag.h"
#include "base/records/tag_group.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class EditTagDialog;
class QWidget;
class TagManagePresenter;

// The dialogs both tabs of the tag management page open, and the steps that follow them. Each
// acts through the page's presenter, so a page that closes meanwhile is left alone.
class TagOptionDialogs
{
public:
    struct Option
    {
        QString text;
        std::function<void()> action;
        bool danger = false; // in the theme's error colour
    };

    // "Options" with one row per option and "Cancel" last; a row closes the dialog, then acts.
    static void showOptions(QWidget *context, const QList<Option> &options);

    // The tag edit dialog in the standard frame (a tap outside closes it). Save hands the name,
    // the colour and the form to `onConfirm` and the dialog stays open: the caller closes it
    // (`sendFromForm`) once the tag is stored, so a name refused here or by the server keeps
    // what was typed.
    static void showEditTag(QWidget *context, const std::optional<Tag> &tag,
        std::optional<QColor> startColor,
        std::function<void(const QString &, const QColor &, EditTagDialog *form)> onConfirm);
    // Runs `send` for what `form` holds: the form waits (Save disabled) while the request runs
    // and closes once it succeeded; a refusal (the toast says why) or a failure gives the form
    // back as it was. `send` gives false when nothing was sent, and calls its argument with the
    // outcome once the request ended.
    static void sendFromForm(
        EditTagDialog *form, const std::function<bool(std::function<void(bool)>)> &send);

    // Edit: the dialog, then the tag sent with its group, the new name and colour, under the busy
    // dialog.
    static void editTag(QWidget *context, TagManagePresenter *presenter, const Tag &tag);
    // Delete: the confirm dialog, the typed four-digit code, then the deletion. `notifyBills`:
    // the tag list page also tells the bill lists.
    static void deleteTag(
        QWidget *context, TagManagePresenter *presenter, const Tag &tag, bool notifyBills);
    // The statistics page of one tag or one group ("SingleStatPage" with the filter's key and
    // value, and the subject's name).
    static void openTagStat(const Tag &tag);
    static void openGroupStat(const TagGroup &group);
};
