/*
 * Shows a list of tags as chips in a tappable row and lets a selector replace them. The member
 * list is the source of what is drawn: setTags stores a new list and rebuilds the chips from it,
 * and the selector's answer takes the same path before it is reported. Chips wrap, so the height
 * of the row depends on its width.
 */
#include "gui/tags/select_tags_list_tile.h"

#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/tag_widget.h"
#include "gui/kit/themed_label.h"
#include "gui/tags/bill_tags_select_widget.h"

#include <QHBoxLayout>
#include <QPointer>

SelectTagsListTile::SelectTagsListTile(SelectTagsArgs args, UserSession &session, QWidget *parent)
    : RowSurface(std::nullopt, args.showDivider, parent)
    , tags_(std::move(args.tags))
    , session_(session)
    , db_(args.db)
    , onChanged_(std::move(args.onChanged))
{
    setObjectName(QStringLiteral("SelectTagsListTile"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kListRowInset, 16, kListRowInset, 16);
    row->setSpacing(0);
    QWidget *title = args.titleWidget;
    if (!title)
        title = new ThemedLabel(S::current().tag(), [] { return rowTitleStyle(); });
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto *chipsBox = new QWidget;
    // Clicks on the chips' area pass through to the row, so a tap there opens the selector as
    // well.
    chipsBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    flow_ = new FlowLayout(chipsBox, 4, 4);
    flow_->setContentsMargins(0, 0, 0, 0);
    flow_->setRowAlignment(Qt::AlignRight);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    chipsBox->setSizePolicy(policy);
    // The stretch of 1 gives the chips all the width that the title and the arrow leave.
    row->addWidget(chipsBox, 1, Qt::AlignVCenter);
    if (args.showArrow) {
        row->addSpacing(4);
        row->addWidget(
            new ArrowIndicatorRightWidget(0, rowValueStyle().color, true), 0, Qt::AlignVCenter);
    }
    rebuildChips();
    setOnTap([this] { openSelector(); });
}

void SelectTagsListTile::setTags(const QList<Tag> &tags)
{
    tags_ = tags;
    rebuildChips();
}

QList<TagWidget *> SelectTagsListTile::chips() const
{
    QList<TagWidget *> result;
    for (int i = 0; i < flow_->count(); ++i) {
        if (auto *chip = qobject_cast<TagWidget *>(flow_->itemAt(i)->widget()))
            result << chip;
    }
    return result;
}

void SelectTagsListTile::openSelector()
{
    QPointer<SelectTagsListTile> self(this);
    whenDone(BillTagsSelectWidget::show(
                 this, tags_, session_,
                 [self](const QList<Tag> &chosen) {
                     // Should the row be gone when the selector reports, the guarded pointer is
                     // null and the choice is dropped.
                     if (!self)
                         return;
                     // Stored before it is reported, so a handler that asks tags() already gets
                     // the new list.
                     self->setTags(chosen);
                     if (self->onChanged_)
                         self->onChanged_(self->tags_);
                 },
                 db_),
        this, [] {});
}

int SelectTagsListTile::heightForWidth(int width) const
{
    // The layout works out how many lines the chips need at this width; -1 is Qt's answer for a
    // height that does not depend on it.
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void SelectTagsListTile::rebuildChips()
{
    flow_->clear();
    for (const Tag &tag : tags_) {
        auto *chip = new TagWidget(tag, TagWidgetSize::Medium, TagWidgetStyle::Tinted);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        flow_->addWidget(chip);
    }
    // Other chips may need another number of lines, so the cached sizes are dropped and the parent
    // layout is told to ask for the height again.
    flow_->invalidate();
    updateGeometry();
}
