#pragma once

#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"

#include <QLabel>
#include <QStringList>

// What an empty view says, as the user reads it: nothing while it is hidden (with its parents),
// else its title, its hint and its button's text in brackets, the lines it shows in order.
inline QStringList emptyViewSays(const EmptyListHintWidget *view, const QWidget *within = nullptr)
{
    if (!view || (within ? !view->isVisibleTo(within) : view->isHidden()))
        return {};
    QStringList lines;
    if (view->titleLabel() && !view->titleLabel()->isHidden())
        lines << view->titleLabel()->text();
    if (view->hintLabel() && !view->hintLabel()->isHidden())
        lines << view->hintLabel()->text();
    if (view->actionButton())
        lines << QLatin1Char('[') + view->actionButton()->text() + QLatin1Char(']');
    return lines;
}
