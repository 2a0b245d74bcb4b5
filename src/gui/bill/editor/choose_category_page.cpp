/*
 * Shows the categories of one bill type as a grid of cells, with the sub-categories of an opened
 * parent in a card right below its row. Clicks go to ChooseCategoryState, and the page listens for
 * changes of that state and of the model's choice, then builds the rows anew instead of patching
 * them. rebuild() also records the column count, width and mark colour it used, so that later
 * events can tell whether another build is needed. A long press opens a sheet of options for the
 * category.
 */
#include "gui/bill/editor/choose_category_page.h"
#include "gui/kit/tab_order.h"

#include "base/bill/bill_editor_model.h"
#include "base/bill/choose_category_state.h"
#include "base/book/user_session.h"
#include "base/eventbus/event_bus.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/bill.h"
#include "base/statistics/single_stat_subject.h"
#include "base/utils/when_done.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/category_submit_page.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGridSpacing = 4;
constexpr int kPointerHeight = 12;

// The line above the sub-category card: empty but for an upward pointer in one column.
class CategorySubPointer : public QWidget
{
public:
    // The column is that of the opened parent, so the triangle points at its cell. At 400 wide
    // with 5 columns, column 2 has its centre at 200 and the triangle runs from 192 to 208.
    CategorySubPointer(int columns, int column, QWidget *parent)
        : QWidget(parent)
        , columns_(columns)
        , column_(column)
    {
        setFixedHeight(kPointerHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double cell = double(width()) / std::max(columns_, 1);
        const double x = cell * column_ + cell / 2;
        QPolygonF triangle;
        triangle << QPointF(x - 8, height()) << QPointF(x, 2) << QPointF(x + 8, height());
        p.setPen(Qt::NoPen);
        // The same tint as the card below in buildSubPanel(), so that pointer and card look like
        // one shape.
        p.setBrush(withOpacity(AppTheme::current().colorScheme.secondary, 0.08));
        p.drawPolygon(triangle);
    }

private:
    int columns_;
    int column_;
};

} // namespace

// The model and the session are kept by reference and must outlive the page. content_ has to be
// initialised before empty_, which takes it as its parent.
ChooseCategoryPage::ChooseCategoryPage(BillEditorModel &model, int type,
    std::function<void(const std::optional<Category> &)> onChosen, UserSession &session,
    std::function<void()> onAddCategory, QWidget *parent)
    : BasePage(parent)
    , model_(model)
    , session_(session)
    , type_(type)
    , onAddCategory_(std::move(onAddCategory))
    , state_(std::make_unique<ChooseCategoryState>(type, model.firstCategoryId(),
          model.chooseCategory(type), std::move(onChosen), session, model.env().db,
          model.env().userId))
    , scroll_(new QScrollArea(this))
    , content_(new QWidget)
    , rows_(new QVBoxLayout)
    , loading_(new ActivityIndicator(10, this))
    , empty_(new EmptyListHintWidget(
          QString(), QString(), EmptyListHintWidget::kDefaultImage, 64, content_))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // From here on the scroll area owns content_, which was made without a parent.
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The hint sits beside rows_ rather than in it, so emptying the rows in rebuild() leaves it
    // alone.
    column->addWidget(empty_);
    column->addLayout(rows_, 1);
    empty_->hide();
    rows_->setContentsMargins(8, 8, 8, 8);
    rows_->setSpacing(kGridSpacing);
    loading_->hide();

    connect(state_.get(), &StateHolderBase::changed, this, [this] { rebuild(); });
    connect(&model_.chooseCategory(type_), &StateHolderBase::changed, this, [this] { rebuild(); });
    // The reimbursement chip turns the expense tab blue: the selection mark follows.
    connect(&model_.billType, &StateHolderBase::changed, this, [this] {
        // Other changes of the bill type leave the colour as it is and need no new grid.
        if (markColor() != shownMarkColor_)
            rebuild();
    });
}

QColor ChooseCategoryPage::markColor() const
{
    // Only the expense page can take the reimbursement colour; a page of another type keeps its
    // own.
    const bool reimbursable
        = type_ == Bill::kTypeSpend && model_.billType.value() == Bill::kTypeBaoxiao;
    return getBillColor(reimbursable ? Bill::kTypeBaoxiao : type_, AppTheme::current().isDark());
}

// Defined here, where ChooseCategoryState is a complete type, as deleting it through the
// unique_ptr requires.
ChooseCategoryPage::~ChooseCategoryPage() = default;

void ChooseCategoryPage::onStart()
{
    whenDone(state_->start(model_.selectBook.get().bookId), this, [] {});
    model_.selectBook.watch(this, [this](const Book &book) {
        // A notice that names the book already shown is not passed on.
        if (state_->list() && book.bookId != state_->bookId())
            whenDone(state_->onBookChanged(book.bookId), this, [] {});
    });
    // Draws the page right away, with the loading indicator as long as there is no list.
    rebuild();
}

void ChooseCategoryPage::onDispose()
{
    state_->close();
}

void ChooseCategoryPage::applyTheme()
{
    // The mark and panel colours are handed to the cells as they are built, so a new theme needs
    // new cells.
    rebuild();
}

void ChooseCategoryPage::retranslate()
{
    // The option sheet needs nothing here, as it reads its texts each time it opens.
    showEmpty();
}

void ChooseCategoryPage::showEmpty()
{
    // The state supplies the reason; the page adds the texts for its type and the action that
    // creates a category.
    const S &s = S::current();
    empty_->showReason(state_->emptyReason(),
        {
            .nothingAction = s.category_title_add(),
            .nothingHint = type_ == 1 ? s.bill_editor_no_income_category_hint()
                                      : s.bill_editor_no_expense_category_hint(),
            .nothingTitle = s.category_manage_empty_title(),
            .onNothingAction = onAddCategory_,
        });
}

void ChooseCategoryPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    const int width = scroll_->viewport()->width();
    // The layout stretches the cells by itself, but their fixed heights come from the width at
    // build time. Growing from 400 to 403 keeps the grid, 405 builds it again.
    if (ChooseCategoryState::gridShapeOf(windowSizeOf(this)).columns != shownColumns_
        || std::abs(width - shownWidth_) > 4)
        rebuild();
    // The indicator lies over the page outside its layout, so it is centred by hand.
    loading_->move((this->width() - loading_->width()) / 2, (height() - loading_->height()) / 2);
}

void ChooseCategoryPage::rebuild()
{
    // The cell chosen by Return or Space (a parent opening its sub-categories) keeps the keys
    // as the grid is made anew; a sync or a change of book made elsewhere leaves them on the
    // nearest cell.
    const KeysOnRebuiltRow<qint64> keys(this, cellsById_);
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. The trailing stretch is an item without a widget.
    while (QLayoutItem *item = rows_->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of sight at once: a grid built again before the event loop deletes the old
            // rows (a change of book lists and then selects) must not draw them unplaced.
            w->hide();
            // Deleted later because this can run inside the click of one of these very cells.
            w->deleteLater();
        }
        delete item;
    }
    // These lists point into the rows just dropped. They are cleared only after keys has been made
    // from the old cellsById_.
    rowCells_.clear();
    subCells_.clear();
    cellsById_.clear();
    subPanel_ = nullptr;
    subPanelRow_ = -1;

    const std::optional<QList<Category>> &list = state_->list();
    // The indicator also while an empty list waits for the server's answer.
    loading_->setVisible(!list.has_value() || (list->isEmpty() && state_->isFetching()));
    // Raised above the scroll area, which fills the page.
    loading_->raise();
    // Comes before the early return so that the hint is brought up to date without a list too.
    showEmpty();
    if (!list)
        return;
    const GridShape shape = ChooseCategoryState::gridShapeOf(windowSizeOf(this));
    shownColumns_ = shape.columns;
    shownWidth_ = scroll_->viewport()->width();
    // The 16 are the side margins of rows_, and 40 per column is the least used for a very narrow
    // viewport. A viewport of 400 with 5 columns leaves 384, less 16 for four gaps, so a cell is
    // 73 wide; at 100 the inner width is raised from 84 to 200.
    const int inner = std::max(shownWidth_ - 16, shape.columns * 40);
    const int cellWidth = (inner - kGridSpacing * (shape.columns - 1)) / shape.columns;
    const QColor color = markColor();
    shownMarkColor_ = color;
    const std::optional<Category> selected = state_->selected();
    const std::optional<OpenedCategoryNode> &node = state_->node();

    const QList<QList<Category>> rows = ChooseCategoryState::rowsOf(*list, shape.columns);
    for (int r = 0; r < rows.size(); ++r) {
        auto *row = new QWidget(content_);
        auto *grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(kGridSpacing);
        QList<CategoryItemCell *> cells;
        for (int i = 0; i < rows.at(r).size(); ++i) {
            const Category &parent = rows.at(r).at(i);
            const CategoryCell shown = state_->cellOf(parent);
            std::optional<Category> sub;
            // A parent marked as selected while another id is chosen stands for one of its
            // sub-categories, so its cell is given that one to show.
            if (shown.selected && selected && selected->id != parent.id)
                sub = selected;
            auto *cell = CategoryItemCell::forSelect(i, parent, shown.selected,
                [this, r](const Category &c, int index) { state_->onClickParent(c, r, index); },
                color,
                { .onLongPress = [this](const Category &c, int) { showCategoryOption(c); },
                    .subCate = sub });
            // The ratio sets the height, but never below what the cell needs: 73 wide at a ratio
            // of 0.8 gives 91.
            cell->setFixedHeight(std::max(
                cell->minimumSizeHint().height(), int(std::lround(cellWidth / shape.ratio))));
            grid->addWidget(cell, 0, i);
            cells << cell;
            // Categories without an id share the key -1, where the last one inserted stays.
            cellsById_.insert(parent.id.value_or(-1), cell);
        }
        // Empty columns get the same stretch, so a last row of 2 cells out of 5 keeps them as wide
        // as those above.
        for (int i = 0; i < shape.columns; ++i)
            grid->setColumnStretch(i, 1);
        rows_->addWidget(row);
        rowCells_ << cells;
        // The panel is added right after the row of the opened parent. A parent with no
        // sub-categories gets none.
        if (node && node->isOpen() && node->row == r && node->category->getSubListCount() > 0) {
            subPanel_ = buildSubPanel(
                *node->category, node->index, shape.columns, shape.ratio, cellWidth);
            subPanelRow_ = r;
            rows_->addWidget(subPanel_);
        }
    }
    // Takes up the height left over, which keeps the rows at the top.
    rows_->addStretch(1);
    // Shown now rather than on the layout's next turn, so that a cell can take the keys.
    if (isVisible()) {
        for (int i = 0; i < rows_->count(); ++i) {
            if (QWidget *w = rows_->itemAt(i)->widget())
                w->show();
        }
    }
    // Comes last, when the new cells are in place and cellsById_ holds parents and sub-categories
    // alike.
    keys.restore(cellsById_);
}

// index is the parent's column, used for the pointer alone. The column count, ratio and cell width
// are those of the main grid, so both kinds of cell follow the same size rule.
QWidget *ChooseCategoryPage::buildSubPanel(
    const Category &parent, int index, int columns, double ratio, int cellWidth)
{
    auto *panel = new QWidget(content_);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // No spacing, so the pointer touches the card.
    layout->setSpacing(0);
    layout->addWidget(new CategorySubPointer(columns, index, panel));
    CardBgOptions bg;
    bg.bgColor = withOpacity(AppTheme::current().colorScheme.secondary, 0.08);
    auto *card = new CardFrame(buildCardBg(bg), panel);
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->setSpacing(kGridSpacing);
    const std::optional<Category> selected = state_->selected();
    const QColor color = markColor();
    // A parent without a list counts as one with an empty list.
    const QList<Category> subs = parent.subList.value_or(QList<Category>());
    for (int i = 0; i < subs.size(); ++i) {
        const Category &sub = subs.at(i);
        auto *cell = CategoryItemCell::forSelect(i, sub, selected && selected->id == sub.id,
            [this](const Category &c, int) { state_->onClickSub(c); }, color,
            { .onLongPress = [this](const Category &c, int) { showCategoryOption(c); },
                .withBg = false });
        cell->setFixedHeight(
            std::max(cell->minimumSizeHint().height(), int(std::lround(cellWidth / ratio))));
        // Sub-categories wrap within the one card: with 5 columns, number 6 goes to row 1, column
        // 1.
        grid->addWidget(cell, i / columns, i % columns);
        subCells_ << cell;
        // Stored in the same map as the parents, so the keyboard focus can be given back to a
        // sub-category as well.
        cellsById_.insert(sub.id.value_or(-1), cell);
    }
    for (int i = 0; i < columns; ++i)
        grid->setColumnStretch(i, 1);
    layout->addWidget(card);
    return panel;
}

void ChooseCategoryPage::showCategoryOption(const Category &category)
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    layout->addWidget(new NXSimpleDialogTitle(s.common_option()));
    // Book and category are copied into the callbacks, which run later, when the selection may
    // have moved on and the cell behind the reference may be gone.
    const Book book = model_.selectBook.get();
    // The management page opens on the tab of the category's own type.
    const int tab = category.type == 1 ? 1 : 0;
    layout->addWidget(new NXSimpleDialogOption(s.category_option_manage(), [this, menu, book, tab] {
        // Each option closes the sheet before it opens a page, so the page does not end up on top
        // of it.
        closeRoute(menu);
        gotoPage(this, new CategoryManagePage(book, session_, tab, model_.env().db));
    }));
    layout->addWidget(new NXSimpleDialogOption(s.category_option_stat(), [menu, category] {
        closeRoute(menu);
        openPage(SingleStatArgs { .title = category.name, .cateId = category.id.value_or(-1) });
    }));
    // Sub-categories can be added to a top-level category only. A missing level counts as 1 and a
    // missing parent as -1, so a category with neither value is taken as top-level.
    if (category.level.value_or(1) == 1 && category.parentId.value_or(-1) == -1) {
        layout->addWidget(
            new NXSimpleDialogOption(s.category_option_add_sub(), [this, menu, category] {
                closeRoute(menu);
                CateSubmitArgs args;
                args.parent = category;
                // The new sub-category takes over its parent's type.
                args.type = category.type;
                gotoPage(this,
                    new CategorySubmitPage(args, session_, model_.env().db, model_.env().userId));
            }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    // Shown last, once the options are all in the menu.
    showSheet(this, menu, { .showAsDialog = true });
}
