#pragma once

#include "base/records/book.h"
#include "gui/kit/list_sheet_model.h"

// One row of the book chooser, painted by the list (a row description, not a widget per row):
// a 54 x 36 thumbnail with corners of radius 6 (grey #E0E0E0 for a plain cover, else the cover
// picture filling it), the book's name with its label row under it (`BookLabelWrapper`), and at
// the end a radio button (single choice) or a check box (multiple choice), on when `selected`;
// a divider under the row. A tap anywhere on the row reaches the sheet's tap handler.
class BookItemForChooseWidget
{
public:
    static constexpr int kThumbWidth = 54;
    static constexpr int kThumbHeight = 36;
    static constexpr int kRowHeight = 68;

    static ListSheetRow row(const Book &book, bool selected, bool singleChoice);
    // The thumbnail's picture address; empty for a plain cover.
    static QString thumbnailAddress(const Book &book);
};
