/*
 * Shows one book with its facts, the actions on it and its members. Row taps meet in `tapRow`,
 * which asks the book rules for a refusal before it opens a page or acts. Members flow one way: a
 * refresh makes `presenter_` load, and its watched list and load state redraw the member rows and
 * the failure hint. The widgets are built without their titles, so `buildRows` must run before
 * `retranslate` and `applyTheme`, which find many of them by object name.
 */
#include "gui/book/book_detail_page.h"
#include "gui/kit/tab_order.h"

#include "base/book/book_detail_rules.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_member_presenter.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/date_utils.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/book/book_member_item_widget.h"
#include "gui/book/book_page_rows.h"
#include "gui/book/book_submit_page.h"
#include "gui/book/clear_book_page.h"
#include "gui/book/delete_book_page.h"
#include "gui/book/migrate_book_page.h"
#include "gui/category/category_manage_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_item.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tappable.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using book_detail_rules::Row;

namespace {

// The order must match the `Row` enum, as a name's position is cast to a `Row` and back.
// "clearRow" at index 4, for example, works as long as `Row::Clear` is 4. The names are also the
// object names by which rows are found, so a new row needs its name at the same place as its enum
// value.
const char *const kRowNames[]
    = { "editRow", "categoriesRow", "hideRow", "migrateRow", "clearRow", "deleteRow", "inviteRow" };

// Opens a page of this book: a dialog on the desktop layout, else a pushed page.
void openBookPage(QWidget *context, BasePage *page)
{
    if (Responsive::isDesktop(windowSizeOf(context))) {
        page->setMinimumSize(440, 560);
        showSheet(context, page, { .showAsDialog = true });
    } else {
        gotoPage(context, page);
    }
}

} // namespace

// The user id is copied when the page opens, and the rules and requests below use this copy. The
// texts and colours are set at the end because the rows must exist first.
BookDetailPage::BookDetailPage(
    std::shared_ptr<Book> book, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , book_(std::move(book))
    , session_(session)
    , userId_(session.userId())
    , db_(db)
    , presenter_(new BookMemberPresenter(session.userId(), book_->bookId, session, db, this))
    , bar_(NXAppBar::build(QString()))
{
    setObjectName(QStringLiteral("bookDetailPage"));
    buildRows();
    retranslate();
    applyTheme();
}

BookDetailPage::~BookDetailPage() = default;

BookDetailPage *BookDetailPage::show(
    QWidget *context, std::shared_ptr<Book> book, UserSession &session)
{
    auto *page = new BookDetailPage(std::move(book), session);
    openBookPage(context, page);
    return page;
}

void BookDetailPage::buildRows()
{
    const book_page_rows::ScrollFrame frame
        = book_page_rows::buildScrollFrame(this, bar_, QStringLiteral("bookDetailContent"), 32);
    QVBoxLayout *column = frame.column;
    // Pulled down (or F5), the members load again.
    indicator_ = new NXRefreshIndicator(frame.scroll, [this] { return presenter_->load(); });
    frame.layout->addWidget(indicator_, 1);

    const auto card = [column] { return book_page_rows::addCard(column); };
    // Adds a row without a title, which `retranslate` fills in later. The tap handler captures the
    // index by value, since it runs long after this function has returned.
    const auto addRow = [this](QVBoxLayout *rows, int index, QWidget *trailing,
                            const QString &subtitle = QString()) {
        auto *item = new OptionItem(
            QString(), trailing, subtitle, [this, index] { tapRow(kRowNames[index]); },
            book_page_rows::onCard());
        item->setObjectName(QString::fromLatin1(kRowNames[index]));
        rows->addWidget(item);
        return item;
    };

    QVBoxLayout *facts = card();
    addRow(facts, int(Row::Edit), book_page_rows::valueWithArrow(nullptr));
    addRow(facts, int(Row::Categories), book_page_rows::valueWithArrow(nullptr));
    // Decided once, while the page is built. Where the rule says no, `hideSwitch_` and `hideRow_`
    // are not set here, so later code tests them before use.
    if (book_detail_rules::showsHideRow(*book_, userId_)) {
        // The switch means "hidden", the reverse of the book's visibility: a visible book shows it
        // off. The handler ignores the switch's new value because `toggleVisible` works from the
        // book itself.
        hideSwitch_ = new NXSwitchWidget(!book_->isVisible(), [this](bool) { toggleVisible(); });
        hideSwitch_->setObjectName(QStringLiteral("hideSwitch"));
        // The blank subtitle holds the place of the hint, which `retranslate` writes into the
        // row's subtitle label.
        hideRow_ = addRow(facts, int(Row::Hide), hideSwitch_, QStringLiteral(" "));
    }
    typeValue_ = buildRowValue(book_->typeName);
    // The type and creation time rows get an empty tap handler, as they just show a value.
    auto *typeRow = new OptionItem(QString(), typeValue_, QString(), {}, book_page_rows::onCard());
    typeRow->setObjectName(QStringLiteral("typeRow"));
    facts->addWidget(typeRow);
    // A creation time of zero or less counts as unknown and leaves the value blank, where
    // formatting it would show a date around 1970.
    createValue_ = buildRowValue(
        book_->createtimeInSec > 0 ? time2DateTimeNoSecond(book_->createtimeInSec) : QString());
    auto *createRow
        = new OptionItem(QString(), createValue_, QString(), {}, book_page_rows::onCard());
    createRow->setObjectName(QStringLiteral("createTimeRow"));
    facts->addWidget(createRow);

    QVBoxLayout *manage = card();
    addRow(manage, int(Row::Migrate), book_page_rows::valueWithArrow(nullptr));
    addRow(manage, int(Row::Clear), book_page_rows::valueWithArrow(nullptr));
    addRow(manage, int(Row::Delete), book_page_rows::valueWithArrow(nullptr));

    // The members' header: the title, at its right the permissions with a help icon.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 8, 4, 0);
    membersTitle_ = new QLabel;
    membersTitle_->setObjectName(QStringLiteral("membersTitle"));
    headerRow->addWidget(membersTitle_, 1);
    permission_ = new Tappable<QLabel>([this] { openPermissionSheet(); });
    permission_->setObjectName(QStringLiteral("permissionText"));
    headerRow->addWidget(permission_);
    auto *help = new IconButton(Icons::kHelp);
    help->setObjectName(QStringLiteral("permissionHelp"));
    help->setFixedSize(20, 20);
    connect(help, &QAbstractButton::clicked, this, [this] { openPermissionSheet(); });
    headerRow->addWidget(help);
    column->addWidget(header);

    QVBoxLayout *membersCard = card();
    // The member rows have a layout of their own inside the card, so `showMembers` can empty it
    // without touching the hint and the invitation row below.
    membersBox_ = new QVBoxLayout;
    membersBox_->setSpacing(0);
    membersCard->addLayout(membersBox_);
    // A failed load that left no member to show: why, and "Retry".
    empty_ = new EmptyListHintWidget(QString(), QString(), EmptyListHintWidget::kDefaultImage, 64);
    empty_->setObjectName(QStringLiteral("membersEmpty"));
    // Hidden until `showEmpty` has a failure to report.
    empty_->hide();
    membersCard->addWidget(empty_);
    auto *inviteIcon = new QLabel;
    inviteIcon->setObjectName(QStringLiteral("inviteIcon"));
    inviteText_ = new QLabel;
    // This row is put together by hand and not by `addRow`, so it sets its own object name and tap
    // handler, and its text is kept in `inviteText_` for `retranslate`.
    auto *invite = new RowSurface(book_page_rows::onCard());
    invite->setObjectName(QString::fromLatin1(kRowNames[int(Row::Invite)]));
    auto *inviteRow = new QHBoxLayout(invite);
    inviteRow->setContentsMargins(16, 12, 16, 12);
    inviteRow->setSpacing(12);
    inviteRow->addWidget(inviteIcon);
    inviteRow->addWidget(inviteText_, 1);
    invite->setOnTap([this] { tapRow(kRowNames[int(Row::Invite)]); });
    membersCard->addWidget(invite);
    // The stretch takes the spare height, which keeps the cards together at the top.
    column->addStretch(1);
}

// Gives null for a row that was not built, such as the hide row where the rules leave it out.
QWidget *BookDetailPage::row(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

// Reads the layout and not `memberRows_`, because the layout holds the order shown while the other
// is keyed by member id. Before the layout exists the result is empty.
QList<QWidget *> BookDetailPage::memberRows() const
{
    QList<QWidget *> rows;
    for (int i = 0; membersBox_ && i < membersBox_->count(); ++i) {
        if (QWidget *w = membersBox_->itemAt(i)->widget())
            rows << w;
    }
    return rows;
}

// Returns true when the action is not allowed, after telling the user why. An empty message from
// the rules means that it may go on.
bool BookDetailPage::refuse(int row)
{
    const QString message = book_detail_rules::refusal(Row(row), *book_, userId_);
    if (message.isEmpty())
        return false;
    toast(message);
    return true;
}

void BookDetailPage::tapRow(const QString &objectName)
{
    int index = -1;
    for (int i = 0; i < int(std::size(kRowNames)); ++i) {
        if (objectName == QLatin1String(kRowNames[i]))
            index = i;
    }
    // An unknown name leaves the index at -1 and must stop here, before `refuse` casts it to a
    // `Row`.
    if (index < 0 || refuse(index))
        return;
    switch (Row(index)) {
    case Row::Edit:
        // The edit page gets the shared pointer and so works with the same book object as this
        // page; the other pages opened here are given the book by reference.
        BookSubmitPage::show(this, book_, session_);
        break;
    case Row::Categories:
        // Pushed as a page on the desktop layout too, unlike the pages that go through
        // `openBookPage`.
        gotoPage(this, new CategoryManagePage(*book_, session_, 0, db_, userId_));
        break;
    case Row::Hide:
        // `toggleVisible` asks for a refusal again, because the switch calls it directly without
        // passing through here. A refused row tap has already returned above, so its message is
        // shown once.
        toggleVisible();
        break;
    case Row::Migrate:
        openBookPage(this, new MigrateBookPage(*book_, session_, db_));
        break;
    case Row::Clear:
        openBookPage(this, new ClearBookPage(*book_, session_, db_));
        break;
    case Row::Delete:
        openBookPage(this, new DeleteBookPage(*book_, session_, db_));
        break;
    case Row::Invite:
        invite();
        break;
    }
}

void BookDetailPage::invite()
{
    openPage(BookInviteCodeSheetArgs { .bookId = book_->bookId });
}

const QList<BookMember> &BookDetailPage::members() const
{
    return presenter_->members.get();
}

void BookDetailPage::onStart()
{
    // Both watches are set before the first load starts, so that no change it makes is missed.
    presenter_->members.watch(
        this, [this](const QList<BookMember> &members) { showMembers(members); });
    presenter_->loadState().watch(this, [this](const LoadState &) { showEmpty(); });
    refreshMembers();
}

void BookDetailPage::onDispose()
{
    // A removal may still be running when the page goes, and its loading dialog must not outlive
    // the page.
    loading_.close();
}

void BookDetailPage::refreshMembers()
{
    // Going through the indicator shows its progress as a pull does. The load itself is the
    // callback given to the indicator in `buildRows`.
    indicator_->showAndRefresh();
}

void BookDetailPage::keyPressEvent(QKeyEvent *event)
{
    // F5 loads the members again as a pull does.
    if (event->key() == Qt::Key_F5) {
        refreshMembers();
        return;
    }
    BasePage::keyPressEvent(event);
}

// Runs on each change of the load state, and from `retranslate` so that a hint on show changes its
// language. Any reason other than a failure is replaced by none.
void BookDetailPage::showEmpty()
{
    const EmptyReason reason = presenter_->emptyReason();
    // Only a failure is said: a book without listed members shows the invitation alone.
    empty_->showReason(reason.kind == EmptyReason::Kind::Failed ? reason : EmptyReason::none(),
        { .onRetry = [this] { refreshMembers(); } });
}

void BookDetailPage::showMembers(const QList<BookMember> &members)
{
    // A member row that held the keys (the members loaded again: F5, a sync) gives them to its
    // new self, or to the nearest row when the member left.
    const KeysOnRebuiltRow<QString> keys(this, memberRows_);
    // Cleared after `keys` was built from the old rows, which it needs to know which member's row
    // held the keys.
    memberRows_.clear();
    // Taking an item passes its ownership to this loop. Deleting a layout item does not delete its
    // widget, so the two are disposed of separately.
    while (QLayoutItem *item = membersBox_->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide(); // at once: a row waiting for deletion must not keep the keys or be painted
            w->deleteLater();
        }
        delete item;
    }
    for (const BookMember &member : members) {
        auto *row = new BookMemberItemWidget(
            *book_, member, userId_, [this](const QString &memberId) { startQuitBook(memberId); });
        membersBox_->addWidget(row);
        memberRows_.insert(member.id, row);
        if (isVisible())
            row->show(); // now, not on the layout's next turn: a row may take the keys
    }
    // The keys can be given back once the new rows are all in place, since the nearest row may be
    // any of them.
    keys.restore(memberRows_);
}

// Serves the switch and the row tap alike. The switch has already flipped itself when it was the
// one tapped, so each way out sets it from the book again.
void BookDetailPage::toggleVisible()
{
    // The switch shows the book's visibility whatever became of the tap (a refusal included).
    const auto showVisibility = [this] {
        if (hideSwitch_)
            hideSwitch_->setValue(!book_->isVisible());
    };
    if (refuse(int(Row::Hide))) {
        showVisibility();
        return;
    }
    // The switch is set again when the request ends, in case the book's visibility changed while
    // it ran.
    whenDone(BookManageService::toggleVisible(session_, userId_, book_, db_), this,
        [showVisibility](bool) { showVisibility(); });
    // The store happened before the request: the switch follows at once.
    showVisibility();
}

void BookDetailPage::startQuitBook(const QString &memberId)
{
    const S &s = S::current();
    QString message;
    // The rules choose between removing someone else and leaving oneself, and this decides the
    // question asked. Where neither is open to the user, nothing happens.
    switch (book_detail_rules::memberAction(*book_, memberId, userId_)) {
    case book_detail_rules::MemberAction::Remove:
        message = s.book_member_remove_confirm();
        break;
    case book_detail_rules::MemberAction::Quit:
        message = s.book_member_quit_confirm();
        break;
    case book_detail_rules::MemberAction::None:
        return;
    }
    // The answer comes later, when the member row that passed the id may have been rebuilt, so the
    // handler keeps its own copy of `memberId`.
    whenDone(showDialogReact(this, s.common_tips(), message,
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this, memberId](bool confirmed) {
            if (confirmed)
                doQuitBook(memberId);
        });
}

void BookDetailPage::doQuitBook(const QString &memberId)
{
    loading_ = showLoadingDialog(this);
    // Asked before the request, so that the answer handler goes by the user's role at the time of
    // the tap, whatever the removal does to the book.
    const bool owner = book_->isOwner(userId_);
    whenDone(
        BookManageService::removeMember(session_, userId_, *book_, memberId, db_), this,
        [this, memberId, owner](bool removed) {
            loading_.close();
            // An owner stays on the page and sees the member's row go without a new load. For
            // anyone else the list is left alone; the page closes when the deletion of the book is
            // announced, see `initEventBus`.
            if (removed && owner)
                presenter_->removeFirst(memberId);
        },
        [this](const TaskFailure &failure) {
            qDebug() << "BookDetailPage: quit failed:" << failure.message;
            // The loading dialog has to close on failure as well, or it would go on covering the
            // page. The member list is left as it was.
            loading_.close();
        });
}

void BookDetailPage::openPermissionSheet()
{
    const S &s = S::current();
    showSheet(this,
        new TileTipsListSheet(s.book_member_permission(),
            { { s.book_member_role_owner(), s.book_member_permission_owner(),
                  ServerHostConfig::getResUrl(QStringLiteral("ic_book_owner.svg")) },
                { s.book_member_role_member(), s.book_member_permission_member(),
                    ServerHostConfig::getResUrl(QStringLiteral("ic_book_member2.svg")) },
                { s.common_please_notice(), s.book_member_permission_more(),
                    ServerHostConfig::getResUrl(
                        QStringLiteral("ic_book_permission_notice.svg")) } }));
}

BaseState::EventMap BookDetailPage::initEventBus()
{
    // The event carries the id of whichever book was deleted, so deletions of other books are
    // ignored.
    return { BookEvents::onDeleted([this](qint64 bookId) {
        if (bookId == book_->bookId)
            closePage();
    }) };
}

void BookDetailPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.title_book_detail());
    // Sets a row's title by its enum value. A row that was not built gives null, which the cast
    // passes on, and is skipped. `this->row` is spelled out because the parameter `row` hides the
    // method of that name.
    const auto title = [this](Row row, const QString &text) {
        if (auto *item = qobject_cast<OptionItem *>(this->row(kRowNames[int(row)])))
            item->titleLabel()->setText(text);
    };
    title(Row::Edit, s.str_edit());
    title(Row::Categories, s.category_manage());
    title(Row::Hide, s.book_hide_title());
    // The row is missing where the rules leave it out, and its subtitle label is tested separately
    // before the text is set.
    if (hideRow_ && hideRow_->subTitleLabel())
        hideRow_->subTitleLabel()->setText(s.book_hide_tips_message());
    title(Row::Migrate, s.migrate_book_title());
    title(Row::Clear, s.book_clear_title());
    title(Row::Delete, s.title_book_delete());
    if (auto *item = findChild<OptionItem *>(QStringLiteral("typeRow")))
        item->titleLabel()->setText(s.str_book_type());
    if (auto *item = findChild<OptionItem *>(QStringLiteral("createTimeRow")))
        item->titleLabel()->setText(s.title_book_create_time());
    membersTitle_->setText(s.book_member_title());
    permission_->setText(s.book_member_permission());
    inviteText_->setText(s.book_member_invite());
    // The failure hint takes its texts when it is shown, so it is shown again to pick up the new
    // language.
    showEmpty();
}

void BookDetailPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    book_page_rows::paintArrows(this);
    // A pixmap has its colour fixed when it is made, so a change of theme needs a new one.
    if (auto *icon = findChild<QLabel *>(QStringLiteral("inviteIcon")))
        icon->setPixmap(Icons::icon(Icons::kAddCircle, theme.colorScheme.secondary).pixmap(22, 22));
    TextStyle bold = rowTitleStyle();
    bold.weight = QFont::Bold;
    styleText(membersTitle_, bold);
    TextStyle small = rowSubTitleStyle();
    styleText(permission_, small);
    styleText(inviteText_, rowTitleStyle());
}
