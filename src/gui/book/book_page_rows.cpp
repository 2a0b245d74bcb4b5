/*
 * Builds the widget pieces that the pages of one book are put together from: rows inside rounded
 * cards, plain and scrolling page frames, and the road that picks a book. The builders create
 * widgets without a parent and hand them to a layout, which gives them their owner once it belongs
 * to a widget. Arrows start out blank and are found again by object name, so a page has to call
 * `paintArrows` after its rows exist and whenever its theme changes.
 */
#include "gui/book/book_page_rows.h"

#include "base/intl/s.h"
#include "base/records/book.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace book_page_rows {

// The box takes over `value` and `help` through its layout, so neither can be shared between two
// rows.
QWidget *valueWithArrow(QLabel *value, QWidget *help)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (help)
        row->addWidget(help);
    if (value)
        row->addWidget(value);
    auto *arrow = new QLabel;
    arrow->setObjectName(QStringLiteral("rowArrow"));
    row->addWidget(arrow);
    return box;
}

// The colour is baked into the pixmap, so arrows painted earlier keep the old theme's colour until
// this runs again. The search goes through nested children too, which reaches arrows deep inside
// cards.
void paintArrows(QWidget *page)
{
    const QPixmap arrow
        = Icons::icon(Icons::kChevronRight, AppTheme::current().hintColor).pixmap(20, 20);
    for (auto *label : page->findChildren<QLabel *>(QStringLiteral("rowArrow")))
        label->setPixmap(arrow);
}

CardBackground onCard()
{
    CardBackground background;
    background.fill = QBrush(Qt::transparent);
    return background;
}

PageFrame buildPageFrame(QWidget *page, QWidget *bar)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    layout->addWidget(content, 1);
    // Braces evaluate from left to right and `column` is still empty here, so the card becomes its
    // first item.
    return { column, addCard(column) };
}

ScrollFrame buildScrollFrame(QWidget *page, QWidget *bar, const QString &contentName, int bottom)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(contentName);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, bottom);
    column->setSpacing(12);
    // The content already has its layout at this point, as QScrollArea requires; the scroll area
    // then owns the content.
    scroll->setWidget(content);
    return { layout, scroll, column };
}

QVBoxLayout *addCard(QVBoxLayout *column)
{
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    column->addWidget(card);
    return rows;
}

OptionItem *addChoiceRow(
    QVBoxLayout *rows, QLabel *value, const QString &name, std::function<void()> onTap)
{
    auto *row
        = new OptionItem(QString(), valueWithArrow(value), QString(), std::move(onTap), onCard());
    row->setObjectName(name);
    rows->addWidget(row);
    return row;
}

ProcessButton *addNotesAndAction(
    QVBoxLayout *column, QLabel *notes, const QString &name, std::function<void()> onTap)
{
    notes->setWordWrap(true);
    column->addWidget(notes);
    auto *button = new ProcessButton(QString(), std::move(onTap));
    button->setObjectName(name);
    column->addWidget(button);
    column->addStretch(1);
    return button;
}

void chooseBook(QWidget *page, UserSession &session, Database *db,
    const std::optional<Book> &current, std::function<void(const Book &)> onChosen)
{
    // The callback is built before the sheet exists, so it gets a shared, still empty slot that is
    // filled once the sheet has been created.
    auto holder = std::make_shared<QPointer<QWidget>>();
    const QPointer<QWidget> self(page);
    auto *sheet = new ChooseBookSheet(
        { .initialIds = current ? QList<qint64> { current->bookId } : QList<qint64> {},
            .listType = -1,
            .onChoose =
                [holder, self, onChosen = std::move(onChosen)](const Book &book) {
                    // Closing may delete the sheet and with it this callback's captures.
                    const Book chosen = book;
                    // Copied to the stack, like `chosen`, because the lines after `closeRoute` may
                    // no longer touch the captures.
                    const QPointer<QWidget> target = self;
                    const auto run = onChosen;
                    const QPointer<QWidget> open = *holder;
                    if (open)
                        closeRoute(open);
                    // Tested after the close, so a page that went away in the meantime gets no
                    // callback.
                    if (target)
                        run(chosen);
                },
            .singleChoice = true,
            .title = S::current().title_choose_book_to_clear() },
        session, db);
    *holder = sheet;
    showSheet(page, sheet);
}

} // namespace book_page_rows
