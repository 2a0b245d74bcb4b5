/*
 * Collects a book and a first and last day, then has the bills in that range deleted after a
 * confirmation code. The sheets feed `chooseBook`, `chooseStart` and `chooseEnd`, which keep the
 * choice and let `refresh` write it into the rows. The button leads through `showConfirmDialog`,
 * which checks that the choices are complete, to `startClear`, which relies on that check.
 */
#include "gui/book/clear_book_page.h"

#include "base/book/book_manage_service.h"
#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/book/book_page_rows.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

QString dayText(const std::optional<QDate> &day)
{
    // 5 March 2024 becomes "2024-03-05"; no day gives an empty text, so the row's value stays
    // blank.
    return day ? day->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

ClearBookPage::ClearBookPage(
    std::optional<Book> book, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , userId_(session.userId())
    , db_(db)
    , bar_(NXAppBar::build(QString(), { .centerTitle = true }))
    , bookValue_(buildRowValue(QString()))
    , startValue_(buildRowValue(QString()))
    , endValue_(buildRowValue(QString()))
    , tips_(new QLabel)
{
    setObjectName(QStringLiteral("clearBookPage"));
    // A book of another owner is dropped, and the page opens as if none had been given.
    if (book && book->isOwner(userId_))
        book_ = std::move(book);
    const book_page_rows::PageFrame frame = book_page_rows::buildPageFrame(this, bar_);
    QVBoxLayout *column = frame.column;
    QVBoxLayout *rows = frame.rows;
    // Signed out there is no book row, so `bookRow_` stays null and later code must test it.
    if (session_.signedIn()) {
        bookRow_ = book_page_rows::addChoiceRow(
            rows, bookValue_, QStringLiteral("clearBookRow"), [this] { openBookSheet(); });
    }
    startRow_ = book_page_rows::addChoiceRow(
        rows, startValue_, QStringLiteral("clearStartRow"), [this] { openDateSheet(true); });
    endRow_ = book_page_rows::addChoiceRow(
        rows, endValue_, QStringLiteral("clearEndRow"), [this] { openDateSheet(false); });
    tips_->setObjectName(QStringLiteral("clearTips"));
    button_ = book_page_rows::addNotesAndAction(
        column, tips_, QStringLiteral("startClear"), [this] { showConfirmDialog(); });
    // Both calls use the rows and the button, so they come after these are built.
    retranslate();
    applyTheme();
}

void ClearBookPage::chooseBook(const Book &book)
{
    book_ = book;
    refresh();
}

// With an end of 10 March, 11 March is refused and the earlier start kept, while 10 March passes
// as a range of one day. Without an end each day is accepted.
bool ClearBookPage::chooseStart(const QDate &day)
{
    if (end_ && *end_ < day) {
        toast(S::current().error_end_date_before_start_date());
        return false;
    }
    start_ = day;
    refresh();
    return true;
}

// The mirror of `chooseStart`: only a day before the start is refused, so the range is never
// reversed, whichever end is chosen first.
bool ClearBookPage::chooseEnd(const QDate &day)
{
    if (start_ && *start_ > day) {
        toast(S::current().error_end_date_before_start_date());
        return false;
    }
    end_ = day;
    refresh();
    return true;
}

void ClearBookPage::openBookSheet()
{
    book_page_rows::chooseBook(
        this, session_, db_, book_, [this](const Book &book) { chooseBook(book); });
}

void ClearBookPage::openDateSheet(bool start)
{
    const std::optional<QDate> &current = start ? start_ : end_;
    // The callbacks are made before the picker exists, so they share a holder that is filled in
    // afterwards. The inner pointer turns null if the picker is destroyed, and then no route is
    // closed.
    auto holder = std::make_shared<QPointer<QWidget>>();
    const QPointer<ClearBookPage> self(this);
    DatePickerWidget::Options options;
    if (current)
        options.initial = QDateTime(*current, QTime(0, 0));
    options.timeEnabled = false;
    options.quickRow = true;
    auto *picker = new DatePickerWidget(
        options,
        [holder, self, start](const QDateTime &chosen) {
            // Copied out before the route closes, because `chosen` is a reference and closing may
            // end the picker that passed it.
            const QDate day = chosen.date();
            if (*holder)
                closeRoute(*holder);
            // The page may have gone in the meantime. A refused day shows its toast with the
            // picker already closed, and the row keeps its old value.
            if (self)
                start ? self->chooseStart(day) : self->chooseEnd(day);
        },
        [holder] {
            if (*holder)
                closeRoute(*holder);
        });
    *holder = picker;
    showSheet(this, picker);
}

void ClearBookPage::showConfirmDialog()
{
    const S &s = S::current();
    // Only a signed-in user must name a book; signed out, the page has no row for it and `book_`
    // may be empty.
    if (session_.signedIn() && !book_) {
        toast(s.error_choose_book_to_clear());
        return;
    }
    // `startClear` dereferences both days without a test, so neither may be missing beyond this
    // point.
    if (!start_ || !end_) {
        toast(s.error_choose_date_range());
        return;
    }
    const QPointer<ClearBookPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self)
            self->startClear();
    });
}

void ClearBookPage::startClear()
{
    // One request at a time: the loading state doubles as the lock.
    if (button_->isLoading())
        return;
    button_->setLoading(true);
    whenDone(BookManageService::clearBook(session_, userId_, book_, *start_, *end_, db_), this,
        [this](bool cleared) {
            // A refusal keeps the button busy: leaving the page is the way on. A page that is no
            // route of its own (the desktop settings' pane) cannot close: it is ready again.
            if (cleared && !closePage())
                button_->setLoading(false);
        });
}

// The one place that writes the three values; each setter calls it after changing its field.
void ClearBookPage::refresh()
{
    bookValue_->setText(book_ ? book_->name : QString());
    startValue_->setText(dayText(start_));
    endValue_->setText(dayText(end_));
}

void ClearBookPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.book_clear_title());
    if (bookRow_)
        bookRow_->titleLabel()->setText(s.title_clear_book());
    startRow_->titleLabel()->setText(s.title_clear_book_start());
    endRow_->titleLabel()->setText(s.title_clear_book_end());
    tips_->setText(s.clear_book_tips());
    button_->setText(s.start_clear_book());
    refresh();
}

void ClearBookPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    book_page_rows::paintArrows(this);
    TextStyle small = rowSubTitleStyle();
    styleText(tips_, small);
    button_->setBgColor(theme.colorScheme.error);
}
