#pragma once

#include "gui/kit/list_sheet_model.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "support/spin_until.h"
#include "support/widget_screenshot.h"

#include <QListView>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

// An option sheet of `count` rows whose pictures cannot be fetched (every address off this
// machine is refused in the tests, as offline), shown in `window`: waits until each row has left
// out its failed picture and the rows are laid out again, then checks that each row's text starts
// at the row's left margin (no empty picture box kept). The rows are grabbed from the window: the
// list's viewport draws no background of its own.
inline void expectRowsStartAtTheMargin(SimpleOptionListSheet *sheet, QWidget *window, int count)
{
    ASSERT_TRUE(spinUntil([sheet, count] {
        if (sheet->model()->itemCount() != count)
            return false;
        for (int i = 0; i < count; ++i) {
            if (!sheet->model()->rowAt(i).leadingUrl.isEmpty())
                return false;
        }
        return true;
    }));
    spinFor(350); // the sheet's entry and the rows laid out again
    QListView *list = sheet->listView();
    for (int i = 0; i < count; ++i) {
        const QRect row = list->visualRect(sheet->model()->index(i));
        const QRect inWindow(list->viewport()->mapTo(window, row.topLeft()), row.size());
        const int x = firstInkColumn(window->grab(inWindow).toImage());
        EXPECT_TRUE(x >= 16 && x < 16 + 32) << i << ": " << x;
    }
}
