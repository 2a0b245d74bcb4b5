#pragma once

#include "base/records/tag.h"
#include "gui/kit/option_item.h"

#include <QList>

#include <functional>

class Database;
class FlowLayout;
class TagWidget;
class UserSession;

// The named arguments of the tags row, in alphabetical order.
struct SelectTagsArgs
{
    // null: the application's database (for the selector).
    Database *db = nullptr;
    // Called with the whole list of chosen tags after every change in the selector.
    std::function<void(const QList<Tag> &)> onChanged {};
    bool showArrow = false;
    // A 0.5 bottom line, as the rows of an editor have.
    bool showDivider = false;
    // The tags chosen at first.
    QList<Tag> tags {};
    // Used instead of the title "Tags" (taken over by the row).
    QWidget *titleWidget = nullptr;
};

// The "Tags" row of the forms that carry tags: on the card colour, the title, then the chosen
// tags as tinted chips in a flow pushed to the right end, 4 apart both ways, and the arrow when
// asked for. A tap opens the tag selector (BillTagsSelectWidget) seeded with the chosen tags;
// every change there replaces them, redraws the chips and is reported to `onChanged`. The row
// keeps its own copy of the chosen tags.
class SelectTagsListTile : public RowSurface
{
    Q_OBJECT
public:
    // `session`: whose tags the selector lists.
    SelectTagsListTile(SelectTagsArgs args, UserSession &session, QWidget *parent = nullptr);

    const QList<Tag> &tags() const { return tags_; }
    // Replaces the chosen tags without reporting them.
    void setTags(const QList<Tag> &tags);
    QList<TagWidget *> chips() const;
    // What a tap does: the selector in a dialog over the row.
    void openSelector();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void rebuildChips();

    QList<Tag> tags_;
    UserSession &session_;
    Database *db_;
    std::function<void(const QList<Tag> &)> onChanged_;
    FlowLayout *flow_;
};
