#pragma once

#include "base/records/tag.h"
#include "base/records/tag_group.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TagManagePresenterImpl;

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

    // The tag edit dialog in the standard frame (a tap outside closes it); on Save it closes and
    // `onConfirm` gets the name and the colour.
    static void showEditTag(QWidget *context, const std::optional<Tag> &tag,
        std::optional<QColor> startColor,
        std::function<void(const QString &, const QColor &)> onConfirm);

    // Edit: the dialog, then the tag sent with its group, the new name and colour, under the busy
    // dialog.
    static void editTag(QWidget *context, TagManagePresenterImpl *presenter, const Tag &tag);
    // Delete: the confirm dialog, the typed four-digit code, then the deletion. `notifyBills`:
    // the tag list page also tells the bill lists.
    static void deleteTag(
        QWidget *context, TagManagePresenterImpl *presenter, const Tag &tag, bool notifyBills);
    // The statistics page of one tag or one group ("SingleStatPage" with the filter's key and
    // value, and the subject's name).
    static void openTagStat(const Tag &tag);
    static void openGroupStat(const TagGroup &group);
};
