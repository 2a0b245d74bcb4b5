/*
 * Builds a list of tag groups once: the constructor reads the groups, keeps them in a member and
 * lays out a title with either one tappable row per group or a placeholder text. Nothing reloads
 * the list afterwards, so the sheet goes on showing the groups as they were when it was made.
 */
#include "gui/tags/select_tag_group_widget.h"

#include "base/intl/s.h"
#include "base/tags/select_tag_group_presenter.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SelectTagGroupWidget::SelectTagGroupWidget(QSet<QString> leaveOut,
    std::function<void(const TagGroup &)> onSelect, Database *db, const QString &userId,
    QWidget *parent)
    : QWidget(parent)
{
    // The presenter is a temporary, gone after this line; the member copy it leaves feeds both the
    // rows and groups().
    groups_ = SelectTagGroupPresenter(db, userId).groups(leaveOut);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    layout->addWidget(new SheetTitleWidget(S::current().tag_option_change_group()));
    if (groups_.isEmpty()) {
        auto *empty = new QLabel(S::current().common_no_data(), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        bindTextStyle(empty, [] { return AppTheme::current().bodySmall; });
        layout->addWidget(empty);
        return;
    }
    auto *scroll = new QScrollArea(this);
    auto *box = new QWidget;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const TagGroup &group : groups_) {
        NXListTileArgs args;
        args.title = group.name;
        // Callback and group are captured by value, because the parameter and the loop variable
        // are gone when a row is tapped.
        args.onTap = [onSelect, group] {
            if (onSelect)
                onSelect(group);
        };
        auto *row = new NXListTile(args);
        rows->addWidget(row);
        rows->addWidget(new DividerLine);
    }
    // Takes up the height left over, so that a few rows stay together at the top.
    rows->addStretch(1);
    scroll->setWidget(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
}
