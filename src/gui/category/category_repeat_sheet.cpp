/*
 * Builds a sheet once, in the constructor, and leaves it unchanged: a header, a grid with one cell
 * for each repeated category, the confirm button and a safe-area spacer, from top to bottom. The
 * button closes the route that holds the sheet.
 */
#include "gui/category/category_repeat_sheet.h"

#include "base/intl/s.h"
#include "gui/category/category_item_cell.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 4;
constexpr double kAspect = 1.2;
constexpr int kCellHeight = 64;

} // namespace

CategoryRepeatSheet::CategoryRepeatSheet(const QList<CategoryIcon> &repeats, QWidget *parent)
    : QWidget(parent)
    , confirm_(new SimpleSheetConfirmButtonWidget(
          S::current().common_i_see(), [this] { closeRoute(this); }))
{
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new SimpleSheetHeaderWidget(s.category_submit_repeat(), s.category_submit_repeat_hint()));
    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setSpacing(0);
    for (int i = 0; i < repeats.size(); ++i) {
        auto *cell = new CategoryItemCell(
            { .iconUrl = repeats[i].icon, .text = repeats[i].name, .withRipple = false });
        cell->setCursor(Qt::ArrowCursor);
        cell->setFixedHeight(kCellHeight);
        // A lower bound of int(64 * 1.2) = 76; the column stretch may widen a cell while its
        // height stays 64.
        cell->setMinimumWidth(int(kCellHeight * kAspect));
        cells_.append(cell);
        // Fills row by row: with four columns, index 5 goes to row 1, column 1.
        grid->addWidget(cell, i / kColumns, i % kColumns);
    }
    // All four columns get equal stretch even when some are empty, so two cells take a quarter of
    // the width each, not half.
    for (int i = 0; i < kColumns; ++i)
        grid->setColumnStretch(i, 1);
    layout->addLayout(grid);
    layout->addWidget(confirm_);
    layout->addWidget(new SafeAreaEmpty);
}
