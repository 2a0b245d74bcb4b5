#include "gui/kit/abs_list_sheet.h"

#include "gui/kit/activity_indicator.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/row_list_view.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSheetWidth = 420;
constexpr int kFillHeight = 560;

// The keys of a list sheet's list: the arrows, Page Up and Down, Home and End move its current
// row, drawn as a hovered one from the first move on; Return, Enter and Space then pick that row
// as a tap does. A row is never picked by a key before one was moved to, so a sheet opened by
// the mouse shows no mark and Return picks nothing the user has not seen.
class ListSheetKeys : public QObject
{
public:
    ListSheetKeys(QListView *view, std::function<void(int)> pick)
        : QObject(view)
        , view_(view)
        , pick_(std::move(pick))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: {
            if (view_->property(ListSheetDelegate::kKeyMovedProperty).toBool())
                return false; // the view moves its current row
            // The first move shows the first row (End: the last), whatever the view made current
            // when it took the keys, since no row was drawn as current before.
            view_->setProperty(ListSheetDelegate::kKeyMovedProperty, true);
            const int rows = view_->model()->rowCount();
            int row = key->key() == Qt::Key_End ? rows - 1 : 0;
            const int step = key->key() == Qt::Key_End ? -1 : 1;
            // Past hidden rows and those that cannot be picked (the spacer at the end).
            while (row >= 0 && row < rows
                && (view_->isRowHidden(row)
                    || !(view_->model()->index(row, 0).flags() & Qt::ItemIsEnabled)))
                row += step;
            if (row >= 0 && row < rows)
                view_->setCurrentIndex(view_->model()->index(row, 0));
            view_->viewport()->update();
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            const QModelIndex current = view_->currentIndex();
            if (key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier)
                || !current.isValid()
                || !view_->property(ListSheetDelegate::kKeyMovedProperty).toBool())
                return false;
            pick_(current.row()); // may close the sheet: nothing of it is touched after
            return true;
        }
        default:
            return false;
        }
    }

private:
    QListView *view_;
    std::function<void(int)> pick_;
};

} // namespace

AbsListSheetBase::AbsListSheetBase(ListSheetOptions options, bool hasInitialList, QWidget *parent)
    : BasePage(parent)
    , options_(std::move(options))
    , hasInitialList_(hasInitialList)
    , model_(new ListSheetModel(this))
{
    setAttribute(Qt::WA_StyledBackground, false);
}

AbsListSheetBase::~AbsListSheetBase() = default;

bool AbsListSheetBase::isLoading() const
{
    if (!loader_)
        return needLoad();
    const LoadState &state = loader_->state.get();
    return state.isLoading() || (state.isIdle() && needLoad());
}

quint64 AbsListSheetBase::loadsStarted() const
{
    return loader_ ? loader_->loadsStarted() + loader_->reloadRequests() : 0;
}

QWidget *AbsListSheetBase::buildTitle(const QString &title, const QString &subTitle)
{
    QList<ActionItem> actions = buildActions();
    if (options_.closeButton)
        actions << ActionItem { .customView = buildSheetCloseButton() };
    return new SheetTitleWidget(title, subTitle, std::move(actions));
}

QWidget *AbsListSheetBase::buildListWidget()
{
    listView_ = new QListView;
    listView_->setModel(model_);
    listView_->setItemDelegate(new ListSheetDelegate(listView_));
    setUpRowList(listView_);
    listView_->setLayoutMode(QListView::Batched);
    listView_->setBatchSize(200);
    listView_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Lays the rows out again when the width changes: a wrapped subtitle's row height follows it.
    listView_->setWordWrap(true);
    if (options_.shrinkWrap)
        listView_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    connect(listView_, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && !model_->isSpacer(index.row()))
            onRowTapped(index.row());
    });
    new ListSheetKeys(listView_, [this](int row) {
        if (!model_->isSpacer(row))
            onRowTapped(row);
    });
    return listView_;
}

QWidget *AbsListSheetBase::buildLoading()
{
    auto *box = new QWidget;
    box->setFixedSize(32, 32);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ActivityIndicator(10), 0, Qt::AlignCenter);
    return box;
}

QWidget *AbsListSheetBase::buildEmptyPlaceHolder()
{
    return new EmptyListHintWidget(QString(), options_.emptyHint);
}

void AbsListSheetBase::onStart()
{
    if (!built_) {
        built_ = true;
        loader_ = std::make_unique<PageLoader>(QString::fromUtf8(metaObject()->className()));
        connect(&loader_->state, &StateHolderBase::changed, this, [this] {
            updateOverlays();
            Q_EMIT loadingChanged(isLoading());
        });
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (!options_.title.isEmpty()) {
            title_ = buildTitle(options_.title, options_.subTitle);
            column->addWidget(title_);
        }
        auto *stack = new QGridLayout;
        stack->setContentsMargins(0, 0, 0, 0);
        QWidget *list = buildListWidget();
        stack->addWidget(list, 0, 0);
        empty_ = buildEmptyPlaceHolder();
        stack->addWidget(empty_, 0, 0, Qt::AlignCenter);
        loadingView_ = buildLoading();
        stack->addWidget(loadingView_, 0, 0, Qt::AlignCenter);
        column->addLayout(stack, 1);
        // Built while the sheet is shown, so a layout would show them only later: shown now, the
        // navigator can give the list the keys as the sheet opens (arrows work without a Tab).
        if (title_)
            title_->show();
        list->show();
        refreshRows();
    }
    if (needLoad()) {
        // After the first frame: it shows the empty hint and the loading indicator.
        QTimer::singleShot(0, this, [this] { startLoad(); });
    }
}

void AbsListSheetBase::refreshRows()
{
    model_->setRows(itemCount(), [this](int index) { return rowFor(index); });
    updateOverlays();
    if (options_.shrinkWrap)
        updateGeometry();
    Q_EMIT itemsChanged();
}

void AbsListSheetBase::updateOverlays()
{
    if (empty_)
        empty_->setVisible(showsEmptyPlaceHolder());
    if (loadingView_) {
        loadingView_->setVisible(!hasInitialList_ && isLoading());
        loadingView_->raise();
    }
}

QSize AbsListSheetBase::sizeHint() const
{
    const int h = title_ ? std::max(title_->sizeHint().height(), title_->minimumHeight()) : 0;
    // Wide enough for the whole title beside its actions where the window allows it (the dialog
    // frame holds it to its share of the window; there the title ends in an ellipsis).
    const int w = std::max(kSheetWidth, title_ ? title_->sizeHint().width() : 0);
    if (!options_.shrinkWrap)
        return { w, std::max(h + 200, kFillHeight) };
    return { w, heightForWidth(w) };
}

bool AbsListSheetBase::hasHeightForWidth() const
{
    // Rows whose subtitles wrap are taller on a narrow sheet.
    return options_.shrinkWrap;
}

int AbsListSheetBase::heightForWidth(int width) const
{
    const int h = title_ ? std::max(title_->sizeHint().height(), title_->minimumHeight()) : 0;
    if (!options_.shrinkWrap)
        return std::max(h + 200, kFillHeight);
    const int frame = listView_ ? 2 * listView_->frameWidth() : 0;
    int rows = ListSheetModel::kSpacerHeight;
    for (int i = 0; i < model_->itemCount(); ++i)
        rows += ListSheetDelegate::rowHeight(model_->rowAt(i), width - frame);
    if (model_->itemCount() == 0 && empty_)
        rows = std::max(rows, empty_->sizeHint().height());
    return h + rows + frame + 12;
}
