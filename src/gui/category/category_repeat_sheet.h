#pragma once

#include "base/records/category.h"

#include <QList>
#include <QWidget>

class CategoryItemCell;
class SimpleSheetConfirmButtonWidget;

// The categories of a batch that the server reports as already there: a header ("Duplicate
// categories", "The following categories have been added"), their cells four a row (icon 34,
// each 1.2 times as wide as high, not tappable) and "Got it", which closes the sheet.
class CategoryRepeatSheet : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryRepeatSheet(const QList<CategoryIcon> &repeats, QWidget *parent = nullptr);

    const QList<CategoryItemCell *> &cells() const { return cells_; }
    SimpleSheetConfirmButtonWidget *confirmButton() const { return confirm_; }

private:
    QList<CategoryItemCell *> cells_;
    SimpleSheetConfirmButtonWidget *confirm_;
};
