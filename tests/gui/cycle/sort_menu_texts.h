#pragma once

#include "gui/kit/themed_glyph.h"
#include "gui/theme/icons.h"

#include <QString>
#include <QWidget>

// The direction an entry of the sort menu shows after its text, written as an arrow (" ↑", " ↓")
// so that a row of texts reads as the menu does; none for an entry that is not the current order.
inline QString sortArrowOf(QWidget *entry)
{
    auto *arrow = entry->findChild<ThemedGlyph *>(QStringLiteral("sortMenuArrow"));
    if (!arrow)
        return {};
    return arrow->glyph() == Icons::kArrowUpward ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
}
