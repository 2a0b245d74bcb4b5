#pragma once

#include "base/records/category.h"
#include "gui/navigation/base_page.h"

#include <QColor>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ActivityIndicator;
class BillEditorModel;
class CategoryItemCell;
class ChooseCategoryState;
class EmptyListHintWidget;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// The category tab of the bill editor: the parents of one bill kind of the editor's book in a
// grid of 5 to 8 columns (ChooseCategoryState::gridShapeOf), cut into rows; under the row of the
// opened parent, its sub-categories in a tinted card with a small pointer in that parent's
// column. Taps go to ChooseCategoryState, which keeps the selection in the editor's notifier and
// reports it; a long press offers "Manage", "View Statistics" and, for a parent, "Add
// Subcategory". The grid follows the editor's book and rebuilds on every change of the state.
// A book without categories of the kind shows the kit's empty view with "Add Category" in place
// of the grid.
class ChooseCategoryPage : public BasePage
{
    Q_OBJECT
public:
    // `type` 0 expense, 1 income; `onChosen` hears every selection the state reports;
    // `onAddCategory` is the empty view's action (none: the view has no action).
    ChooseCategoryPage(BillEditorModel &model, int type,
        std::function<void(const std::optional<Category> &)> onChosen, UserSession &session,
        std::function<void()> onAddCategory = {}, QWidget *parent = nullptr);
    ~ChooseCategoryPage() override;

    ChooseCategoryState *state() const { return state_.get(); }
    // The rows as shown: the parent cells of each row.
    const QList<QList<CategoryItemCell *>> &rowCells() const { return rowCells_; }
    // The sub-category panel (null while closed) and the row it sits under (-1 while closed).
    QWidget *subPanel() const { return subPanel_; }
    int subPanelRow() const { return subPanelRow_; }
    QList<CategoryItemCell *> subCells() const { return subCells_; }
    // The view shown in place of the grid while the book has no category of the kind.
    EmptyListHintWidget *emptyView() const { return empty_; }
    // The long-press options of a cell.
    void showCategoryOption(const Category &category);

protected:
    void onStart() override;
    void onDispose() override;
    void applyTheme() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void showEmpty();
    // The colour of the selected cell: the tab's, so that of a reimbursable expense on the
    // expense tab, else that of the tab's kind.
    QColor markColor() const;
    QWidget *buildSubPanel(
        const Category &parent, int index, int columns, double ratio, int cellWidth);

    BillEditorModel &model_;
    UserSession &session_;
    int type_;
    std::function<void()> onAddCategory_;
    std::unique_ptr<ChooseCategoryState> state_;
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *rows_;
    ActivityIndicator *loading_;
    EmptyListHintWidget *empty_;
    QList<QList<CategoryItemCell *>> rowCells_;
    QWidget *subPanel_ = nullptr;
    int subPanelRow_ = -1;
    QList<CategoryItemCell *> subCells_;
    QHash<qint64, QWidget *> cellsById_; // the shown cells by category id
    int shownColumns_ = 0;
    int shownWidth_ = 0;
    QColor shownMarkColor_;
};
