#include "gui/statistics/sub_cate_stat_list_sheet.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "base/statistics/single_stat_subject.h"
#include "gui/kit/tab_order.h"
#include "gui/theme/icons.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QCoro::Task<std::optional<QList<CategoryStat>>> subCateReady(
    std::optional<QList<CategoryStat>> rows)
{
    co_return rows;
}

} // namespace

SubCateStatListSheet::SubCateStatListSheet(CategoryStat entry, int index,
    CategoryStatWidget::TapAction onTap, std::optional<CurrencyFilter> currency, QWidget *parent)
    : AbsListSheet<CategoryStat>({ .title = (entry.cateName ? entry.cateName->name : QString())
                                         + S::current().stat_sub_category_suffix() },
        std::nullopt, parent)
    , entry_(std::move(entry))
    , index_(index)
    , onTap_(std::move(onTap))
    , currency_(std::move(currency))
{ }

int SubCateStatListSheet::getType() const
{
    return entry_.cateName ? entry_.cateName->type : 0;
}

QList<CategoryStatWidget *> SubCateStatListSheet::rows() const
{
    // As laid out: rows made before the last reload may wait for their deletion.
    QList<CategoryStatWidget *> out;
    if (!rowsLayout_)
        return out;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        if (auto *row = dynamic_cast<CategoryStatWidget *>(rowsLayout_->itemAt(i)->widget()))
            out << row;
    }
    return out;
}

void SubCateStatListSheet::openStatistics() const
{
    if (!entry_.cateName)
        return;
    openPage(SingleStatSubject::ofCategory(*entry_.cateName).toPageArgs());
}

SubCateStatListSheet::List SubCateStatListSheet::loadFromDB()
{
    return bill_sheets::subCategoryRows(entry_);
}

bool SubCateStatListSheet::needRefresh(const List &)
{
    return false;
}

QCoro::Task<SubCateStatListSheet::List> SubCateStatListSheet::loadFromAPI()
{
    return subCateReady(std::nullopt);
}

ListSheetRow SubCateStatListSheet::buildItem(const CategoryStat &, int) const
{
    // The rows are category rows of their own, not painted list rows.
    return {};
}

QList<ActionItem> SubCateStatListSheet::buildActions()
{
    ActionItem item;
    item.icon = Icons::kDataUsage;
    item.text = S::current().stat_title();
    item.onPressed = [this] { openStatistics(); };
    return { item };
}

QWidget *SubCateStatListSheet::buildListWidget()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    rowsBox_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 8);
    rowsLayout_->setSpacing(0);
    rowsLayout_->addStretch(1);
    scroll->setWidget(rowsBox_);
    return scroll;
}

void SubCateStatListSheet::onGetData(const List &list)
{
    AbsListSheet<CategoryStat>::onGetData(list);
    if (!rowsLayout_ || !list)
        return;
    // The row that held the keys (the figures worked out again) gives them to the new row of the
    // same category, or to the nearest row when that category has no row now.
    const KeysOnRebuiltRow<QString> keys(this, rowsByKey_);
    rowsByKey_.clear();
    while (QLayoutItem *item = rowsLayout_->takeAt(0)) {
        // Out of the sheet at once, deleted once the event that rebuilt it has ended.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const double total = entry_.getValue();
    const QList<CategoryStat> &shown = items();
    for (int i = 0; i < shown.size(); ++i) {
        auto *row
            = new CategoryStatWidget(shown[i], getType(), bill_sheets::subCategoryAmount(shown[i]),
                total, i + index_, false, onTap_, currency_, rowsBox_);
        // On the sheet's own background: the card colour drew a darker band in the dark theme.
        row->setPaintsCard(false);
        rowsLayout_->addWidget(row);
        const std::optional<Category> &category = shown[i].cateName;
        rowsByKey_.insert(category && category->id ? QString::number(*category->id)
                                                   : QStringLiteral("name:") + shown[i].title(),
            row);
        if (rowsBox_->isVisible())
            row->show(); // now, not on the layout's next turn: a row may take the keys
    }
    rowsLayout_->addStretch(1);
    keys.restore(rowsByKey_);
}
