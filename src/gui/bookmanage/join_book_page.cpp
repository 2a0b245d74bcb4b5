/*
 * Builds a two-step page in a stack: a code field with its query button, then the tile of the book
 * found with a join button. The widgets only start work on the presenter; its observable values
 * `querying`, `found`, `joining` and `joined` drive the page back through the watches set in
 * `onStart`. `found` picks the step, and `joined` closes the page. The tile is placed by hand, so
 * it is measured again whenever a book arrives or the page is resized.
 */
#include "gui/bookmanage/join_book_page.h"

#include "base/book/user_session.h"
#include "base/bookmanage/join_book_presenter.h"
#include "base/intl/s.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/bookmanage/book_item_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

JoinBookPage::JoinBookPage(UserSession &session, bool asDialog, Database *db,
    std::function<void()> startSync, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new JoinBookPresenter(session_, db, std::move(startSync), this))
{
    setObjectName(QStringLiteral("JoinBookPage"));
    // As a dialog the bar is see-through and carries a close icon; as a page it gets a default
    // colour and an empty icon name.
    bar_ = NXAppBar::build(QString(),
        { .backgroundColor = asDialog ? QColor(Qt::transparent) : QColor(),
            .centerTitle = true,
            .closeIcon = asDialog ? Icons::kClose : QString() });

    // Step 1: the code.
    auto *first = new QWidget;
    auto *firstColumn = new QVBoxLayout(first);
    firstColumn->setContentsMargins(16, 16, 16, 16);
    firstColumn->setSpacing(16);
    auto *card = new CardFrame(buildCardBg());
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    code_ = new OptionEditItem(QString(),
        { .autofocus = true,
            .keyboardType = KeyboardType::Number,
            .onSubmitted = [this](const QString &) { queryCode(); } });
    code_->setObjectName(QStringLiteral("inviteCodeField"));
    cardLayout->addWidget(code_);
    firstColumn->addWidget(card);
    query_ = new ProcessButton(QString(), [this] { queryCode(); });
    query_->setObjectName(QStringLiteral("joinQueryButton"));
    firstColumn->addWidget(query_);
    guide_ = new NXButtonCommon(
        QString(), [this] { showGuide(); }, QString(), AppTheme::current().colorScheme.secondary,
        QColor(Qt::transparent));
    guide_->setObjectName(QStringLiteral("joinGuideButton"));
    firstColumn->addWidget(guide_, 0, Qt::AlignHCenter);
    firstColumn->addStretch(1);

    // Step 2: the book found.
    auto *second = new QWidget;
    auto *secondColumn = new QVBoxLayout(second);
    secondColumn->setContentsMargins(16, 16, 16, 16);
    secondColumn->setSpacing(16);
    // This box has no layout of its own: `placeTile` sets both its height and the geometry of the
    // tile inside it.
    tileBox_ = new QWidget;
    secondColumn->addWidget(tileBox_);
    join_ = new ProcessButton(QString(), [this] { presenter_->startJoin(); });
    join_->setObjectName(QStringLiteral("joinBookButton"));
    secondColumn->addWidget(join_);
    secondColumn->addStretch(1);

    steps_ = new QStackedWidget;
    steps_->addWidget(first);
    steps_->addWidget(second);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(steps_, 1);
}

JoinBookPage::~JoinBookPage() = default;

void JoinBookPage::show(QWidget *context, UserSession &session)
{
    // Without a context the navigator's root is the starting point; when that is missing too,
    // nothing opens.
    QWidget *from = context ? context : Navigator::root();
    if (!from)
        return;
    if (Responsive::isDesktop(windowSizeOf(from)))
        whenDone(showSheet(from, new JoinBookPage(session, true), { .showAsDialog = true }), from,
            [](const QVariant &) {});
    else
        gotoPage(from, new JoinBookPage(session));
}

QSize JoinBookPage::sizeHint() const
{
    return { 480, 420 };
}

void JoinBookPage::queryCode()
{
    // A false return alone is not enough to act on: while an earlier query is still running, the
    // focus stays where it is.
    if (!presenter_->startGetBookInfo(code_->text()) && !presenter_->querying.get())
        takeKeysBack(); // an empty or short code (the toast said which)
}

void JoinBookPage::takeKeysBack()
{
    // A press of the button took the keys: the code gets them back, selected, so the next try
    // is typed over it. Keys held outside the page (a dialog opened meanwhile) stay there.
    QLineEdit *field = code_->lineEdit();
    // No focused widget at all also lets the field take the focus; only a focus held outside this
    // page prevents it.
    const QWidget *focused = QApplication::focusWidget();
    if (!field || (focused && !isAncestorOf(focused)))
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

int JoinBookPage::step() const
{
    return steps_->currentIndex();
}

void JoinBookPage::onStart()
{
    presenter_->querying.watch(this, [this](bool busy) {
        // Read before `setLoading` overwrites it. Loading before and not busy now means that a
        // query has just ended; a report of "not busy" while the button was idle must not move the
        // focus.
        const bool ended = query_->isLoading() && !busy;
        query_->setLoading(busy);
        if (ended && !presenter_->found.get())
            takeKeysBack(); // the service knew no book by that code (its toast said so)
    });
    presenter_->joining.watch(this, [this](bool busy) { join_->setLoading(busy); });
    presenter_->found.watch(this, [this](const std::optional<Book> &) { showFound(); });
    presenter_->joined.watch(this, [this](bool joined) {
        if (joined)
            closePage();
    });
    if (code_->lineEdit())
        code_->lineEdit()->setFocus();
}

void JoinBookPage::retranslate()
{
    // The constructor leaves these texts empty, so a new translated text needs its line here to
    // appear at all.
    const S &s = S::current();
    bar_->setTitle(s.title_book_join());
    code_->titleLabel()->setText(s.book_invite_code());
    if (code_->lineEdit())
        code_->lineEdit()->setPlaceholderText(s.common_click_to_input());
    query_->setText(s.common_confirm());
    guide_->setText(s.book_join_guide_title());
    join_->setText(s.book_join_confirm());
}

void JoinBookPage::showFound()
{
    const std::optional<Book> &book = presenter_->found.get();
    if (!book) {
        steps_->setCurrentIndex(0);
        return;
    }
    // An earlier search may have left a tile; deleting null is harmless the first time.
    delete tile_;
    tile_ = new BookItemWidget(*book, { .large = true }, session_, tileBox_);
    tile_->setObjectName(QStringLiteral("joinBookTile"));
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    tile_->show();
    steps_->setCurrentIndex(1);
    placeTile();
}

void JoinBookPage::placeTile()
{
    if (!tile_)
        return;
    // The card ratio of a one-column book list.
    const double ratio = Book::getBookRatio(Responsive::isLandscape(windowSizeOf(this)), 1);
    // 32 is the second step's left and right margin of 16 each. Measuring `steps_` instead of
    // `tileBox_` works before the second step has been laid out. With 480 pixels the tile is 448
    // wide, and a ratio of 2 would make it 224 high.
    const int width = steps_->width() - 32;
    const int height = int(std::lround(width / ratio));
    tileBox_->setFixedHeight(height);
    tile_->setGeometry(0, 0, width, height);
}

void JoinBookPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    // Qt lets the page's layout handle the resize before this handler runs, so `steps_` already
    // has its new width.
    placeTile();
}

void JoinBookPage::showGuide()
{
    const S &s = S::current();
    auto *sheet = new IndexTipsListSheet(s.book_join_guide_title(),
        { s.book_join_guide_1(), s.book_join_guide_2(), s.book_join_guide_3() });
    sheet->setObjectName(QStringLiteral("joinGuideSheet"));
    whenDone(showSheet(this, sheet), this, [](const QVariant &) {});
}
