/*
 * Fills the hooks of AbsListSheet from a ChooseCategoryPresenter, which holds the listed book and
 * loads the categories. The presenter must know the book before the base class starts, so
 * onStart() sets it first. A switch of the book runs from the title button through the book
 * chooser to chooseBook(), which updates the button and loads again if needed.
 */
#include "gui/category/choose_category_sheet_widget.h"

#include "base/intl/s.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/category_painter.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QPointer>

// The session is kept by reference and has to outlive the sheet. Only a missing `userId` falls
// back to the session's; an empty one is passed on.
ChooseCategorySheetWidget::ChooseCategorySheetWidget(const QString &title, ChooseCategoryArgs args,
    OnSelected onSelected, UserSession &session, Database *db, std::optional<QString> userId)
    : AbsListSheet<Category>({ .title = title })
    , presenter_(std::move(args), session, db, std::move(userId).value_or(session.userId()))
    , session_(session)
    , onSelected_(std::move(onSelected))
{ }

void ChooseCategorySheetWidget::onStart()
{
    presenter_.start(session_.currentBook());
    AbsListSheet<Category>::onStart();
}

QList<ActionItem> ChooseCategorySheetWidget::buildActions()
{
    if (!presenter_.args().canChangeBook)
        return {};
    // This container stays for good and only the button inside it is replaced, so the pointer
    // given out by bookAction() remains valid.
    bookBox_ = new QWidget;
    bookLayout_ = new QHBoxLayout(bookBox_);
    bookLayout_->setContentsMargins(0, 0, 0, 0);
    showBookAction();
    return { ActionItem { .customView = bookBox_ } };
}

void ChooseCategorySheetWidget::showBookAction()
{
    // Without `canChangeBook` there is no layout, yet chooseBook() can still be called.
    if (!bookLayout_)
        return;
    // takeAt() only detaches the item, so both the button and its layout item have to be deleted
    // here.
    while (QLayoutItem *item = bookLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bookLayout_->addWidget(ListSheetActionButton::create({ .icon = Icons::kChevronRight,
        .iconAfterText = true,
        .onPressed = [this] { openBookChooser(); },
        .text = presenter_.bookActionText() }));
}

void ChooseCategorySheetWidget::openBookChooser()
{
    // The chooser's callback closes the chooser first, then lists the chosen book here.
    auto chooser = std::make_shared<QPointer<ChooseBookSheet>>();
    // Either sheet may be gone when the callback runs, hence the guarded pointers. The chooser's
    // sits in a shared slot because the callback is created before the chooser it has to close.
    QPointer<ChooseCategorySheetWidget> self(this);
    *chooser = new ChooseBookSheet(
        { .listType = 1,
            .onChoose =
                [self, chooser](const Book &book) {
                    if (*chooser)
                        closeRoute(*chooser);
                    if (self)
                        self->chooseBook(book);
                },
            .preselectId = presenter_.currentBook() ? presenter_.currentBookId() : -1,
            .singleChoice = true,
            .title = S::current().title_choose_book() },
        session_, presenter_.database());
    showSheet(this, *chooser);
}

void ChooseCategorySheetWidget::chooseBook(const Book &book)
{
    const bool reload = presenter_.switchBook(book);
    // The button is renamed even when no reload is needed.
    showBookAction();
    if (reload)
        loadData();
}

ChooseCategorySheetWidget::List ChooseCategorySheetWidget::loadFromDB()
{
    return presenter_.loadLocal();
}

bool ChooseCategorySheetWidget::needRefresh(const List &local)
{
    return ChooseCategoryPresenter::needRefresh(local);
}

QCoro::Task<ChooseCategorySheetWidget::List> ChooseCategorySheetWidget::loadFromAPI()
{
    return presenter_.loadRemote();
}

// The painter keeps its own copy of the category, so a row can still be drawn after the list has
// been replaced.
ListSheetRow ChooseCategorySheetWidget::buildItem(const Category &category, int) const
{
    return { .height = CategoryPainter::kRowHeight,
        .paint =
            [category](QPainter *painter, const QRect &rect, const ListRowPaintState &) {
                CategoryPainter::paintChooseRow(painter, rect, category);
            },
        .title = category.name };
}

void ChooseCategorySheetWidget::onItemTapped(const Category &category, int)
{
    if (onSelected_)
        onSelected_(category, presenter_.currentBook());
}
