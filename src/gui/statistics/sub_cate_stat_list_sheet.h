#pragma once

#include "base/records/filter/currency_filter.h"
#include "base/records/stat/category_stat.h"
#include "gui/kit/abs_list_sheet.h"
#include "gui/statistics/category_stat_widget.h"

#include <QHash>
#include <QString>

#include <optional>

class QVBoxLayout;

// The sub-category statistics of one first-level category: the category itself when bills
// were booked on it directly, then its sub-categories, largest amount first, as category rows
// that continue the statistics page's colours from the entry's position and share the entry's
// value as their total. Titled with the category's name and "-子类统计"; its one action opens
// the single statistics of the category. A row tap runs the page's action (the category's
// bills on the statistics page).
class SubCateStatListSheet : public AbsListSheet<CategoryStat>
{
public:
    SubCateStatListSheet(CategoryStat entry, int index, CategoryStatWidget::TapAction onTap,
        std::optional<CurrencyFilter> currency, QWidget *parent = nullptr);

    QList<CategoryStatWidget *> rows() const;
    void openStatistics() const;

protected:
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const CategoryStat &item, int index) const override;
    void onGetData(const List &list) override;
    QList<ActionItem> buildActions() override;
    QWidget *buildListWidget() override;

private:
    // The kind of the sheet's category, 0 when it has none.
    int getType() const;

    CategoryStat entry_;
    int index_;
    CategoryStatWidget::TapAction onTap_;
    std::optional<CurrencyFilter> currency_;
    QHash<QString, QWidget *> rowsByKey_; // the rows by category id (by name without one)
    QWidget *rowsBox_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
};
