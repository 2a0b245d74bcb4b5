#include "gui/statistics/bill_stat_filter_list.h"

#include "base/book/book_list_presenter.h"
#include "base/bookmanage/book_tile_rules.h"
#include "base/intl/s.h"
#include "base/statistics/stat_filter_column.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/bookmanage/book_item_widget.h"
#include "gui/bookmanage/book_member_for_choose.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/decoration.h"
#include "gui/kit/first_paint.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/statistics/stat_filter_time_panel.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A card of the column: a bold title, an optional hint and trailing widget, then its body.
class FilterCard : public QWidget
{
public:
    FilterCard(const QString &title, const QString &hint, QLayout *body,
        QWidget *trailing = nullptr, std::function<void()> onHeader = {})
        : onHeader_(std::move(onHeader))
    {
        guardOwnDoubleClicks(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        auto *header = new QHBoxLayout;
        // The title and the hint take the colours of the theme in use, also after a switch.
        auto *titleLabel = new ThemedLabel(title, [] {
            TextStyle style = AppTheme::current().titleMedium;
            style.weight = QFont::Bold;
            return style;
        });
        header->addWidget(titleLabel);
        if (!hint.isEmpty()) {
            auto *hintLabel = new ThemedLabel(hint, [] { return AppTheme::current().bodySmall; });
            // A narrow column wraps the hint under itself rather than grow past its room.
            hintLabel->setWordWrap(true);
            header->addWidget(hintLabel, 1);
        } else {
            header->addStretch(1);
        }
        if (trailing)
            header->addWidget(trailing);
        layout->addLayout(header);
        layout->addLayout(body);
        headerHeight_ = 40;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        buildCardBg().paint(&painter, rect());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onHeader_ && event->position().y() < headerHeight_)
            onHeader_();
    }

private:
    std::function<void()> onHeader_;
    int headerHeight_ = 0;
};

// Empties `grid` now; its tiles are deleted after the handler under way, which may be one of
// theirs (a tap on a book changes the choice, which shows the tiles again).
void clearGrid(QGridLayout *grid)
{
    while (QLayoutItem *item = grid->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

NXChoiceChip::Style chipStyle()
{
    NXChoiceChip::Style style;
    style.bordered = true;
    style.height = 30;
    style.fontSize = 13;
    return style;
}

} // namespace

BillStatFilterList::BillStatFilterList(Database *db, StatFilterHolders *holders, bool live,
    QString userId, bool signedIn, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , state_(new StatFilterColumnState(db, holders, live, this))
    , userId_(std::move(userId))
    , signedIn_(signedIn)
    , session_(session)
    , items_(new QVBoxLayout)
    , timePanel_(new StatFilterTimePanel(
          *state_, holders ? std::optional<DateFilter>(holders->date.get()) : std::nullopt))
    , members_(new QGridLayout)
    , books_(new QGridLayout)
    , confirm_(new NXChoiceChip(
          S::current().common_confirm(), [this] { state_->confirmBooks(); }, chipStyle()))
    , presenter_(new BookListPresenter(session, db, this))
{
    const S &s = S::current();
    auto *content = new QWidget;
    content_ = content;
    items_->setParent(nullptr);
    content->setLayout(items_);
    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(12);
    items_->addWidget(timePanel_);
    membersCard_ = new FilterCard(s.book_member_title(), s.member_filter_hint(), members_);
    items_->addWidget(membersCard_);
    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->addWidget(confirm_);
    bookArrow_ = new ThemedGlyph(
        Icons::kChevronDown, 20, [] { return AppTheme::current().textMain; }, trailing);
    bookArrow_->setObjectName(QStringLiteral("bookListArrow"));
    trailingLayout->addWidget(bookArrow_);
    booksCard_ = new FilterCard(
        s.title_choose_book(), QString(), books_, trailing, [this] { toggleBookList(); });
    items_->addWidget(booksCard_);
    items_->addStretch(1); // the list footer

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->installEventFilter(this);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    bookList_ = presenter_->loadFromDB(-1);
    presenter_->books.watch(this, [this](const std::optional<QList<Book>> &books) {
        if (!books || books->isEmpty())
            return;
        bookList_ = *books;
        showBooks();
    });
    // The server's lists when they are due, after the first frame.
    afterFirstPaint(this, this, [this] { whenDone(presenter_->refresh(-1, false), this, [] {}); });
    connect(&state_->selectBooks, &StateHolderBase::changed, this, [this] {
        state_->loadMembers(signedIn_);
        showBooks();
    });
    connect(&state_->selectMembers, &StateHolderBase::changed, this, [this] { markMembers(); });
    connect(&state_->members, &StateHolderBase::changed, this, [this] { showMembers(); });
    connect(&state_->booksChanged, &StateHolderBase::changed, this, [this] { showBooks(); });
    // Live, the panel follows the page's period (set by the period bar too).
    if (live && holders)
        connect(&holders->date, &StateHolderBase::changed, this,
            [this, holders] { state_->panelDate.set(holders->date.get()); });
    state_->loadMembers(signedIn_);
    showMembers();
    showBooks();
}

int BillStatFilterList::itemCount() const
{
    return int(items_->count());
}

void BillStatFilterList::toggleBookList()
{
    expanded_ = !expanded_;
    showBooks();
}

void BillStatFilterList::showMembers()
{
    // A tile that held the keys (its book's members loaded again) gives them to its new self.
    const auto memberRows = [this] {
        QHash<QString, QWidget *> rows;
        for (BookMemberForChoose *tile : std::as_const(memberTiles_))
            rows.insert(tile->member().primaryKey(), tile);
        return rows;
    };
    const KeysOnRebuiltRow<QString> keys(this, memberRows());
    clearGrid(members_);
    memberTiles_.clear();
    const QList<BookMember> &members = state_->members.get();
    membersCard_->setVisible(signedIn_ && !members.isEmpty());
    members_->setHorizontalSpacing(12);
    members_->setVerticalSpacing(12);
    int i = 0;
    for (const BookMember &member : members) {
        auto *tile = new BookMemberForChoose(member, state_->selectMembers.contains2(member),
            [this, member] { state_->tapMember(member); });
        members_->addWidget(tile, i / kMemberColumns, i % kMemberColumns);
        tile->show(); // shown with the card, whenever it is built
        memberTiles_ << tile;
        ++i;
    }
    // Fewer members than columns keep the cells' width.
    for (int column = 0; column < kMemberColumns; ++column)
        members_->setColumnStretch(column, 1);
    keys.restore(memberRows());
}

void BillStatFilterList::markMembers()
{
    // The tiles stay (a tap on one changes the choice): only their marks follow it.
    for (BookMemberForChoose *tile : std::as_const(memberTiles_))
        tile->setSelected(state_->selectMembers.contains2(tile->member()));
}

int BillStatFilterList::bookColumnsFor(int width) const
{
    constexpr int kLeastTile = 140;
    const int columns
        = statFilterBookGrid(int(bookList_.size()), Responsive::isLandscape(windowSizeOf(this)))
              .columns;
    // The card keeps 12 on each side; the tiles 12 between them.
    const int room = width - 24;
    return columns > 1 && (room - 12 * (columns - 1)) / columns < kLeastTile ? 1 : columns;
}

bool BillStatFilterList::eventFilter(QObject *watched, QEvent *event)
{
    // The content follows the scroll area's viewport: its width is the cards' room.
    if (watched == content_ && event->type() == QEvent::Resize && expanded_ && !bookList_.isEmpty()
        && bookColumnsFor(content_->width()) != bookColumns_)
        showBooks();
    return QWidget::eventFilter(watched, event);
}

void BillStatFilterList::showBooks()
{
    // A book tile turned by Return or Space keeps the keys as the tiles are made anew.
    const KeysOnRebuiltRow<qint64> keys(this, bookTiles_);
    bookTiles_.clear();
    clearGrid(books_);
    booksCard_->setVisible(!bookList_.isEmpty());
    confirm_->setVisible(state_->showsConfirm() && expanded_);
    bookArrow_->setGlyph(expanded_ ? Icons::kChevronDown : Icons::kChevronRight);
    if (!expanded_)
        return;
    const BookGridShape grid
        = statFilterBookGrid(int(bookList_.size()), Responsive::isLandscape(windowSizeOf(this)));
    books_->setSpacing(12);
    bookColumns_ = bookColumnsFor(content_->width());
    int i = 0;
    for (const Book &book : bookList_) {
        // Every tap reaches the choice (hidden books and the current book too), which keeps at
        // least one book chosen.
        auto *tile = new BookItemWidget(book,
            { .allowAny = true,
                .onClick = [this](const Book &tapped) { state_->tapBook(tapped); },
                .selected = state_->selectBooks.contains(book.bookId) },
            session_);
        tile->setAspectRatio(grid.ratio);
        books_->addWidget(tile, i / bookColumns_, i % bookColumns_);
        tile->show(); // shown with the card, whenever it is built
        bookTiles_.insert(book.bookId, tile);
        ++i;
    }
    keys.restore(bookTiles_);
}
